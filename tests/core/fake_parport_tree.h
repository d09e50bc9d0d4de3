// A fake /proc/sys/dev/parport and /dev in a temporary folder, for the
// ppdev port and the port listing. No real parallel port is ever opened.
#pragma once

#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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
    // parportN/devices/active as the kernel writes it: "none\n" while the
    // port is free, else its holder's name ("lp0\n").
    void set_active(int number, const std::string& active)
    {
        const std::filesystem::path dir =
            std::filesystem::path(proc()) / ("parport" + std::to_string(number)) / "devices";
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "active") << active;
    }
    // A regular file stands in for the device: it opens, but a real PPCLAIM fails.
    std::string add_device_file(int number)
    {
        const std::filesystem::path path = std::filesystem::path(dev()) / ("parport" + std::to_string(number));
        std::ofstream{path};
        return path.string();
    }

    // A socket stands in for a device node without its driver: opening it
    // fails with ENXIO, as opening such a node does.
    std::string add_device_socket(int number)
    {
        const std::filesystem::path path = std::filesystem::path(dev()) / ("parport" + std::to_string(number));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string name = path.string();
        if (fd < 0 || name.size() >= sizeof address.sun_path) throw std::runtime_error("no socket for " + name);
        name.copy(address.sun_path, name.size());
        const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        ::close(fd);
        if (bound != 0) throw std::runtime_error("cannot bind " + name);
        return name;
    }

private:
    std::filesystem::path root_;
};

}  // namespace ktr::testing
