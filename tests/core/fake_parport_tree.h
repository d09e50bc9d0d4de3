// A fake /proc/sys/dev/parport and /dev in a temporary folder, for the
// ppdev port and the port listing. No real parallel port is ever opened.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace ktr::testing {

class FakeParportTree {
public:
    FakeParportTree()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "ktr58-ppdev-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
        std::filesystem::create_directories(proc());
        std::filesystem::create_directories(dev());
        std::filesystem::create_directories(proc() + "/default");
    }
    ~FakeParportTree()
    {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    FakeParportTree(const FakeParportTree&) = delete;
    FakeParportTree& operator=(const FakeParportTree&) = delete;

    std::string proc() const { return (root_ / "proc").string(); }
    std::string dev() const { return (root_ / "dev").string(); }
    std::string root() const { return root_.string(); }

    // base_addr as the kernel writes it: "888\t1912\n"; an empty modes
    // leaves the modes entry out.
    void add_parport(int number, const std::string& base_addr, const std::string& modes = {})
    {
        const std::filesystem::path dir = std::filesystem::path(proc()) / ("parport" + std::to_string(number));
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "base-addr") << base_addr;
        if (!modes.empty()) std::ofstream(dir / "modes") << modes;
    }
    // A regular file stands in for the device: it opens, but a real PPCLAIM fails.
    std::string add_device_file(int number)
    {
        const std::filesystem::path path = std::filesystem::path(dev()) / ("parport" + std::to_string(number));
        std::ofstream{path};
        return path.string();
    }

private:
    std::filesystem::path root_;
};

}  // namespace ktr::testing
