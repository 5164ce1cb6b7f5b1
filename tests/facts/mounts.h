// Real mounts for the tests of what the folder list does when disks come,
// go or stop answering (Linux, as root). The test process moves into a mount
// namespace of its own first, so that nothing it mounts is seen by, or left
// to, the machine.
#pragma once

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace velmoric::facts::testing {

// Why real mounts cannot be made here; empty when they can. The first call
// moves the process into a mount namespace of its own.
inline std::string WhyNoMounts() {
    static const std::string why = [] {
        if (geteuid() != 0) return std::string("real mounts need root");
        if (unshare(CLONE_NEWNS) != 0) return "no mount namespace of its own: " + std::string(std::strerror(errno));
        // Nothing mounted here reaches the machine's namespace.
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            return "mounts not made private: " + std::string(std::strerror(errno));
        }
        return std::string();
    }();
    return why;
}

// A tmpfs at a folder, unmounted when it goes (or earlier, by Unmount).
class TmpfsMount {
public:
    explicit TmpfsMount(const std::string& at) : at_(at) {
        mounted_ = mount("velmoric-test", at_.c_str(), "tmpfs", 0, "size=1m") == 0;
    }
    ~TmpfsMount() { Unmount(); }
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;
    bool Mounted() const { return mounted_; }
    void Unmount() {
        if (mounted_) umount2(at_.c_str(), MNT_DETACH);
        mounted_ = false;
    }

private:
    std::string at_;
    bool mounted_ = false;
};

// A FUSE file system whose server never answers, as a share whose server
// has gone: every look at the mount point or below waits. When it goes its
// connection is cut, and every look still waiting fails at once.
class DeadShare {
public:
    explicit DeadShare(const std::string& at) : at_(at) {
        fd_ = open("/dev/fuse", O_RDWR | O_CLOEXEC);
        if (fd_ < 0) return;
        const std::string options = "fd=" + std::to_string(fd_) + ",rootmode=40000,user_id=0,group_id=0";
        mounted_ = mount("velmoric-dead-share", at_.c_str(), "fuse.velmoric-dead-share", MS_NOSUID | MS_NODEV,
                         options.c_str()) == 0;
    }
    ~DeadShare() {
        if (fd_ >= 0) close(fd_);
        if (mounted_) umount2(at_.c_str(), MNT_DETACH);
    }
    DeadShare(const DeadShare&) = delete;
    DeadShare& operator=(const DeadShare&) = delete;
    bool Mounted() const { return mounted_; }

private:
    std::string at_;
    int fd_ = -1;
    bool mounted_ = false;
};

}  // namespace velmoric::facts::testing
