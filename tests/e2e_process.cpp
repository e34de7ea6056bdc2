#include "e2e_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "capture.h"

extern char **environ;  // POSIX leaves its declaration to the program

namespace e2e::proc {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A descriptor, closed when it goes.
class Fd {
 public:
  Fd() = default;
  Fd(const Fd &) = delete;
  Fd &operator=(const Fd &) = delete;
  ~Fd() { reset(); }
  int get() const { return fd_; }
  bool open() const { return fd_ >= 0; }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

bool make_pipe(Fd &read_end, Fd &write_end) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  read_end.reset(fds[0]);
  write_end.reset(fds[1]);
  return true;
}

bool set_nonblocking(const Fd &fd) {
  const int flags = ::fcntl(fd.get(), F_GETFL);
  return flags >= 0 && ::fcntl(fd.get(), F_SETFL, flags | O_NONBLOCK) == 0;
}

// A pseudo-terminal: its terminal end with the output processing off, so
// that the bytes the program writes arrive as they are.
bool make_terminal(Fd &master, Fd &terminal) {
  master.reset(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!master.open() || ::grantpt(master.get()) != 0 || ::unlockpt(master.get()) != 0) {
    return false;
  }
  const char *name = ::ptsname(master.get());
  if (name == nullptr) return false;
  terminal.reset(::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
  termios mode{};
  if (!terminal.open() || ::tcgetattr(terminal.get(), &mode) != 0) return false;
  mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  return ::tcsetattr(terminal.get(), TCSANOW, &mode) == 0;
}

// Puts what `s` asks for under the name `s.name` in `dir`. Returns
// what failed, or the empty text.
std::string place_data(const Setup &s, const fs::path &dir) {
  const fs::path path = dir / s.name;
  switch (s.data) {
    case Data::file: testing_support::write_file(path.string(), s.file); return "";
    case Data::none: return "";
    case Data::fifo: return ::mkfifo(path.c_str(), 0600) == 0 ? "" : "mkfifo";
    case Data::link: return ::symlink(s.file.c_str(), path.c_str()) == 0 ? "" : "symlink";
    case Data::trace_pipe:
      return fs::create_directory(dir / "tracefs") &&
                     ::symlink("tracefs/trace_pipe", path.c_str()) == 0
                 ? ""
                 : "symlink";
    case Data::socket: {
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      if (path.string().size() >= sizeof address.sun_path) return "socket path too long";
      std::memcpy(address.sun_path, path.c_str(), path.string().size() + 1);
      Fd sock;
      sock.reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
      // The socket calls take the address as a generic one.
      const auto *generic = reinterpret_cast<const sockaddr *>(&address);
      return sock.open() && ::bind(sock.get(), generic, sizeof address) == 0 ? "" : "bind";
    }
  }
  return "unknown data";
}

// The test's environment without TERM, NO_COLOR and whatever `extra` sets,
// then `extra`.
std::vector<std::string> environment(const std::vector<std::string> &extra) {
  std::vector<std::string> names = {"TERM=", "NO_COLOR="};
  for (const std::string &e : extra) names.push_back(e.substr(0, e.find('=') + 1));
  std::vector<std::string> env;
  for (char **e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const std::string &name : names) replaced = replaced || entry.rfind(name, 0) == 0;
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

// The contents of the file `path`, at most `size` - 1 bytes of them as a
// C text in `buf`, by calls that are safe after a fork. Returns false when
// it cannot be read.
bool slurp(const char *path, char *buf, std::size_t size) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const ssize_t got = ::read(fd, buf, size - 1);
  ::close(fd);
  if (got < 0) return false;
  buf[got] = '\0';
  return true;
}

// Mounts the tracing file system on "tracefs" in the current directory, in
// a mount namespace of this process's own, and sees that nothing traces:
// no tracer, no event, so that the program's reads take nothing from anyone.
// Returns false when it cannot mount it, or something traces.
bool mount_idle_tracefs() {
  if (::unshare(CLONE_NEWNS) != 0 ||
      ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("nodev", "tracefs", "tracefs", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0) {
    return false;
  }
  char tracer[64], events[64];
  return slurp("tracefs/current_tracer", tracer, sizeof tracer) &&
         std::strcmp(tracer, "nop\n") == 0 && slurp("tracefs/set_event", events, sizeof events) &&
         events[0] == '\0';
}

// The child's side, between fork and exec: only calls that are safe after
// a fork in a process that may have threads. Descriptor -1 for `out` leaves
// descriptor 1 closed.
[[noreturn]] void start(const char *dir, int in, int out, int err, const Setup &s,
                        char *const argv[], char *const envp[]) {
  if (::chdir(dir) != 0 || ::dup2(in, 0) < 0 || ::dup2(err, 2) < 0) ::_exit(126);
  if (s.data == Data::trace_pipe && !mount_idle_tracefs()) ::_exit(untraced);
  if (out >= 0 ? ::dup2(out, 1) < 0 : ::close(1) != 0) ::_exit(126);
  const rlimit as = {s.address_space, s.address_space};
  const rlimit fsize = {s.file_size, s.file_size};
  if (::setrlimit(RLIMIT_AS, &as) != 0 || ::setrlimit(RLIMIT_FSIZE, &fsize) != 0) ::_exit(126);
  for (int sig = 1; sig < NSIG; ++sig) {
    if (sig != SIGKILL && sig != SIGSTOP) (void)::signal(sig, SIG_DFL);
  }
  for (const int sig : s.ignored) (void)::signal(sig, SIG_IGN);
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::execve(argv[0], argv, envp);
  ::_exit(127);
}

// True when `out` ends with `text`.
bool shows(const std::string &out, const std::string &text) {
  return out.size() >= text.size() && out.compare(out.size() - text.size(), text.size(), text) == 0;
}

// Where the writing of the answers stands. Every chunk has bytes and is
// written at least once.
struct Answers {
  const std::vector<Chunk> &chunks;
  std::size_t chunk = 0;
  std::size_t done = 0;    // times the chunk was written in full
  std::size_t offset = 0;  // of the chunk's bytes, in the current time
  Clock::time_point due;   // when the current chunk may be written

  bool finished() const { return chunk >= chunks.size(); }

  // Moves on by `written` bytes; after a chunk's last time, to the next
  // chunk, due once its pause has passed from `now`.
  void advance(std::size_t written, Clock::time_point now) {
    offset += written;
    if (offset < chunks[chunk].bytes.size()) return;
    offset = 0;
    if (++done < chunks[chunk].times) return;
    done = 0;
    if (++chunk < chunks.size()) due = now + std::chrono::milliseconds(chunks[chunk].pause_ms);
  }
};

}  // namespace

Outcome run(const Setup &s, int seconds) {
  Outcome o;
  (void)::signal(SIGPIPE, SIG_IGN);

  const char *tmp = std::getenv("TMPDIR");
  std::string tmpl =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/diffthread-proc-XXXXXX";
  if (::mkdtemp(tmpl.data()) == nullptr) {
    o.fault = "mkdtemp";
    return o;
  }
  const fs::path root = tmpl;
  const fs::path cwd = root / "cwd";
  fs::create_directory(cwd);
  o.fault = place_data(s, cwd);

  Fd in_child, in_writer, out_child, out_reader, out_kept, err_child;
  bool ready = true;
  switch (s.in) {
    case In::pipe:
    case In::nonblocking:
      ready = make_pipe(in_child, in_writer) && set_nonblocking(in_writer) &&
              (s.in == In::pipe || set_nonblocking(in_child));
      break;
    case In::directory: in_child.reset(::open(root.c_str(), O_RDONLY | O_CLOEXEC)); break;
  }
  switch (s.out) {
    case Out::pipe: ready = ready && make_pipe(out_reader, out_child); break;
    case Out::terminal: ready = ready && make_terminal(out_reader, out_child); break;
    case Out::file:
      out_child.reset(
          ::open((root / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
      break;
    case Out::full: out_child.reset(::open("/dev/full", O_WRONLY | O_CLOEXEC)); break;
    case Out::closed: break;
    case Out::gone:
      ready = ready && make_pipe(out_kept, out_child);
      out_kept.reset();
      break;
    case Out::unread:
      ready = ready && make_pipe(out_kept, out_child) && set_nonblocking(out_child);
      break;
    case Out::hungup:
      ready = ready && make_terminal(out_kept, out_child);
      out_kept.reset();
      break;
    case Out::sealed:
      out_child.reset(::memfd_create("out", MFD_CLOEXEC | MFD_ALLOW_SEALING));
      ready = ready && out_child.open() && ::fcntl(out_child.get(), F_ADD_SEALS, F_SEAL_WRITE) == 0;
      break;
  }
  err_child.reset(::open((root / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  if (!ready || !in_child.open() || (s.out != Out::closed && !out_child.open()) ||
      !err_child.open()) {
    o.fault += " streams";
  }
  if (!o.fault.empty()) {
    fs::remove_all(root);
    return o;
  }

  // Everything the child needs is made before the fork.
  std::vector<std::string> env = environment(s.env);
  std::vector<char *> envp;
  for (std::string &e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  // A cross build's program starts under the build's emulator.
  std::vector<std::string> words;
  std::istringstream launcher(DIFFTHREAD_LAUNCHER);
  for (std::string w; launcher >> w;) words.push_back(w);
  words.push_back(s.program.empty() ? std::string(DIFFTHREAD_EXE) : s.program);
  words.insert(words.end(), s.args.begin(), s.args.end());
  std::vector<char *> argv;
  for (std::string &w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const std::string dir = cwd.string();

  const pid_t pid = ::fork();
  if (pid < 0) {
    o.fault = "fork";
    fs::remove_all(root);
    return o;
  }
  if (pid == 0) {
    start(dir.c_str(), in_child.get(), out_child.get(), err_child.get(), s, argv.data(),
          envp.data());
  }
  in_child.reset();
  out_child.reset();
  err_child.reset();

  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(seconds);
  Answers answers{s.answers, 0, 0, 0, Clock::now()};
  bool stopped = s.stop == 0;  // the signal sent, or none to send
  if (answers.finished() && stopped) {
    in_writer.reset();
  } else if (!answers.finished()) {
    answers.due = Clock::now() + std::chrono::milliseconds(s.answers[0].pause_ms);
  }
  int wstatus = 0;
  bool exited = false;
  std::vector<char> buf(1 << 16);
  for (;;) {
    if (!exited && ::waitpid(pid, &wstatus, WNOHANG) == pid) exited = true;
    if (exited && !out_reader.open()) break;
    if (!exited && !stopped && answers.finished() && shows(o.out, s.stop_cue)) {
      ::kill(pid, s.stop);
      stopped = true;
      in_writer.reset();
    }
    const Clock::time_point now = Clock::now();
    if (!exited && now > deadline) {
      ::kill(pid, SIGKILL);
      (void)::waitpid(pid, &wstatus, 0);
      o.hung = true;
      break;
    }
    pollfd fds[2] = {};
    nfds_t n = 0;
    if (out_reader.open()) fds[n++] = {out_reader.get(), POLLIN, 0};
    const bool writing = in_writer.open() && !answers.finished() && now >= answers.due &&
                         (answers.chunk >= s.cues.size() || shows(o.out, s.cues[answers.chunk]));
    if (writing) fds[n++] = {in_writer.get(), POLLOUT, 0};
    (void)::poll(fds, n, 10);
    if (out_reader.open() && fds[0].revents != 0) {
      const ssize_t got = ::read(out_reader.get(), buf.data(), buf.size());
      if (got > 0) {
        o.out.append(buf.data(), static_cast<std::size_t>(got));
      } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
        out_reader.reset();  // the end, or EIO once the terminal's last user is gone
      }
    }
    if (writing && fds[n - 1].revents != 0) {
      const Chunk &c = s.answers[answers.chunk];
      const ssize_t put = ::write(in_writer.get(), c.bytes.data() + answers.offset,
                                  c.bytes.size() - answers.offset);
      if (put > 0) {
        answers.advance(static_cast<std::size_t>(put), Clock::now());
        if (answers.finished() && stopped) in_writer.reset();
      } else if (put < 0 && errno != EAGAIN && errno != EINTR) {
        in_writer.reset();  // the program has stopped reading
      }
    }
  }
  if (WIFEXITED(wstatus)) o.status = WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) o.signal = WTERMSIG(wstatus);
  if (s.out == Out::file) o.out = testing_support::read_file((root / "out").string());
  o.err = testing_support::read_file((root / "err").string());
  fs::remove_all(root);
  return o;
}

}  // namespace e2e::proc
