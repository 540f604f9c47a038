// The orbalt-server executable as a child process on a free loopback port, over a data folder, and one
// request to it as the client sends it.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include <httplib.h>

#include "server/wire.h"

namespace servertest {

class ServerChild {
 public:
  // The store in dir/data; design tables from designDir (none there: records without items).
  explicit ServerChild(const std::string& dir, const std::string& designDir = std::string()) {
    const std::string exe = std::string(ORBALT_BINARY_DIR) + "/tools/server/orbalt-server";
    const std::string data = dir + "/data", design = designDir.empty() ? dir : designDir;
    int out[2];
    if (pipe(out) != 0) return;
    m_pid = fork();
    if (m_pid == 0) {
      dup2(out[1], 1);
      close(out[0]);
      close(out[1]);
      execl(exe.c_str(), exe.c_str(), "--port", "0", "--data-dir", data.c_str(), "--design-dir", design.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    FILE* f = fdopen(out[0], "r");
    char line[256] = {};
    if (f && fgets(line, sizeof line, f)) std::sscanf(line, "listening on http://127.0.0.1:%d/", &m_port);
    if (f) fclose(f);
  }
  ~ServerChild() { Kill(); }
  ServerChild(const ServerChild&) = delete;
  ServerChild& operator=(const ServerChild&) = delete;

  int port() const { return m_port; }
  void Kill() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
  }

 private:
  pid_t m_pid = -1;
  int m_port = 0;
};

// The reply's envelope, or {} when there is none.
inline server::Json PostTo(httplib::Client& cli, const std::string& path, const server::Json& request) {
  auto res = cli.Post(("/" + path).c_str(), "data=" + httplib::detail::encode_query_param(request.dump()),
                      "application/x-www-form-urlencoded");
  if (!res || res->status != 200) return server::Json::object();
  server::Json j = server::Json::parse(res->body, nullptr, false);
  return j.is_object() ? j : server::Json::object();
}

}  // namespace servertest
