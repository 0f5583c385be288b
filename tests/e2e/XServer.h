#pragma once
// A virtual X display (Xvfb) of its own for a test, and the X clients run on it: it starts the
// server on a display number the server picks, starts programs there, runs one to collect its
// output, and ends them all at the end.
#include <sys/types.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

class XServer {
  public:
    // Generous, so that a loaded machine still passes; never a measure of speed.
    static constexpr std::chrono::seconds Timeout{30};

    // True when Xvfb and these programs are all on the PATH.
    static bool available(const std::vector<std::string>& programs);

    // Starts Xvfb with one screen of this many pixels; throws when it does not come up.
    XServer(int width, int height);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& display() const { return display_; }
    // Starts a client on the display, with these variables set over the test's own; the client is
    // ended with the server.
    pid_t start(const std::vector<std::string>& argv,
                const std::vector<std::pair<std::string, std::string>>& environment = {});
    // Runs a client to its end and returns what it wrote on its standard output; throws when it
    // fails or outlasts the timeout.
    std::string output(const std::vector<std::string>& argv);
    // True while the client runs.
    bool running(pid_t pid);
    // Kills the server at once, as a logout or a dropped connection takes a display away; its
    // clients lose their connections.
    void kill();

  private:
    pid_t spawn(const std::vector<std::string>& argv,
                const std::vector<std::pair<std::string, std::string>>& environment, int outFd);

    pid_t server_ = -1;
    std::string display_;
    std::vector<pid_t> clients_;
};
