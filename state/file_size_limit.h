// A file-size limit (ulimit -f) ends a process that writes past it with
// SIGXFSZ. For the time of one write of the program's, a write past the
// limit fails with EFBIG instead, which the program reports like a full
// disk. The signal's handling is put back afterwards.
#pragma once

#include <signal.h>

namespace ktr {

class FileSizeLimitAsError {
public:
    FileSizeLimitAsError()
    {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGXFSZ, &ignore, &before_);
    }
    ~FileSizeLimitAsError() { ::sigaction(SIGXFSZ, &before_, nullptr); }
    FileSizeLimitAsError(const FileSizeLimitAsError&) = delete;
    FileSizeLimitAsError& operator=(const FileSizeLimitAsError&) = delete;

private:
    struct sigaction before_ {};
};

}  // namespace ktr
