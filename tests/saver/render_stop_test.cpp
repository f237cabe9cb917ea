// A render that a stop signal ends before its map is drawn: the picture
// already there stays as it was, one line says why, and the status is 1
// (nothing was made). In a child process, whose stop signals are its own.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform_test_hooks.h"
#include "saver_modes.h"
#include "saver_window.h"
#include "shell_test_hooks.h"
#include "stop_signals.h"

namespace {

std::string ReadAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(RenderStop, AStopSignalLeavesThePictureAsItWas) {
    const char *tmp = std::getenv("ZENARA_TEST_TMP");
    const std::string folder = std::string(tmp != nullptr ? tmp : "/tmp") + "/render-stop";
    ASSERT_EQ(std::system(("mkdir -p '" + folder + "'").c_str()), 0);
    const std::string picture = folder + "/sky.png";
    {
        std::ofstream old(picture, std::ios::binary);
        old << "the old picture";
    }
    int err[2];
    ASSERT_EQ(pipe(err), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(err[1], 2);
        setenv("TZ", "UTC", 1);
        ResetUser();
        ResetSaverWindowState();
        SetScreenSaverHooks(&kZenaraHooks);
        StartStopSignals();
        raise(SIGTERM);  // waits for the loop, which takes it at once
        _exit(Render(picture.c_str(), 320, 240, 1, 1800000000, PLACEMENT_CENTRED));
    }
    close(err[1]);
    std::string said;
    char buffer[256];
    ssize_t n;
    while ((n = read(err[0], buffer, sizeof buffer)) > 0)
        said.append(buffer, static_cast<size_t>(n));
    close(err[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(said, "zenaview: stopped by SIGTERM; " + picture + " was not written\n");
    EXPECT_EQ(ReadAll(picture), "the old picture");
}

}  // namespace
