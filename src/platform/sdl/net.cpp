#include "platform/sdl/net.h"

#include <algorithm>
#include <cctype>
#include <chrono>

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vm::sdl {

namespace {

bool startsWithNoCase(const std::string& s, const char* prefix) {
  size_t n = std::char_traits<char>::length(prefix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

bool plainAddress(const std::string& url) {
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;  // no spaces or control characters
  return true;
}

bool isHttps(const std::string& url) {
  return url.size() > 8 && startsWithNoCase(url, "https://") && plainAddress(url);
}

bool isFileUrl(const std::string& url) { return startsWithNoCase(url, "file://"); }

// The path segments of a file:// address below `root` (canonical), read as curl reads the
// address; empty when it does not lie below it. Only the words of the address are looked
// at here: the file itself is opened by openBelow().
std::vector<std::string> segmentsBelow(const std::string& url, const std::filesystem::path& root) {
  // An empty root means no folder is allowed, so every file address yields no segments.
  if (root.empty() || !isFileUrl(url) || !plainAddress(url)) return {};
  std::string path;
  CURLU* u = curl_url();
  if (!u) return {};
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    char* host = nullptr;
    char* p = nullptr;
    char* query = nullptr;
    bool localHost = true;
    if (curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK && host)
      localHost = host[0] == '\0' || std::string(host) == "localhost";
    bool noQuery = curl_url_get(u, CURLUPART_QUERY, &query, 0) != CURLUE_OK || !query;
    // The path is decoded before it is split, so an escaped "%2e%2e" or "%2f" meets the checks
    // below as ".." or "/".
    if (localHost && noQuery && curl_url_get(u, CURLUPART_PATH, &p, CURLU_URLDECODE) == CURLUE_OK && p)
      path = p;
    curl_free(host);
    curl_free(p);
    curl_free(query);
  }
  curl_url_cleanup(u);
  // The slash at the end keeps a sibling out: with root /a/cards, /a/cards2/x.png does not match
  // "/a/cards/", while /a/cards/x/1.png gives the segments "x" and "1.png".
  const std::string prefix = root.string() + "/";
  if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) return {};
  std::vector<std::string> segs;
  size_t start = prefix.size();
  for (;;) {
    size_t end = path.find('/', start);
    std::string seg = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // An empty segment comes from a doubled slash or one at the end; either refuses the whole
    // address instead of being skipped.
    if (seg.empty() || seg == "." || seg == ".." || seg.find('\0') != std::string::npos) return {};
    segs.push_back(seg);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return segs;
}

// Opens the regular file `segs` names below `root` without following a link at any step, and
// checks the opened file itself: a swapped-in link or folder is refused, never read. Returns
// the descriptor (and its size), or -1 with `why`.
int openBelow(const std::filesystem::path& root, const std::vector<std::string>& segs, int64_t& size,
              std::string& why) {
  if (segs.empty()) {
    why = "not a file inside the card folder";
    return -1;
  }
  int dir = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Walks down the folders one descriptor at a time, leaving the last segment for the file. Each
  // step opens relative to the folder already held, so renaming a parent meanwhile cannot lead the
  // walk elsewhere. With one segment the loop does not run.
  for (size_t i = 0; dir >= 0 && i + 1 < segs.size(); ++i) {
    int next = ::openat(dir, segs[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ::close(dir);
    dir = next;
  }
  // O_NONBLOCK keeps the open from hanging on a named pipe; the regular file test below then turns
  // the pipe away.
  int fd = dir < 0 ? -1 : ::openat(dir, segs.back().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (dir >= 0) ::close(dir);
  if (fd < 0) {
    why = std::string("cannot open the file: ") + std::strerror(errno);
    return -1;
  }
  struct stat st {};
  // Asks the descriptor, not the path, so the file checked is the very one that will be read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    why = "not a regular file";
    return -1;
  }
  size = int64_t(st.st_size);
  return fd;
}

}  // namespace

// State of one https request under way. curl holds raw pointers to this object and its errbuf, so
// it must stay at one address and outlive `easy`; only the worker thread touches it once the
// transfer runs.
struct NetWorker::Transfer {
  int handle = 0;
  Request req;
  CURL* easy = nullptr;
  std::vector<unsigned char> body;
  bool tooBig = false;
  long badStatus = 0;  // an answer other than success, seen when its body began
  char errbuf[CURL_ERROR_SIZE] = {0};
  std::atomic<bool>* stop = nullptr;
  NetWorker* owner = nullptr;
  // Bytes in the latest progress report; -1 means none yet, so that a first report of 0 still
  // counts as new.
  int64_t lastDone = -1;
  std::chrono::steady_clock::time_point lastReport{};
};

NetWorker::NetWorker(GameThreadQueue& queue) : queue_(queue) {
  // A function static, so curl's global set-up runs once per process however many workers are
  // made.
  static const bool globalInit = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)globalInit;
  // Must exist before the thread starts, because run() reads multi_ straight away.
  multi_ = curl_multi_init();
  thread_ = std::thread([this] { run(); });
}

// Marks queued closures dead, then stops and joins the worker before freeing multi_, which run()
// uses to its end. Requests still under way end without their done being called.
NetWorker::~NetWorker() {
  *alive_ = false;
  {
    std::lock_guard<std::mutex> lock(mu_);
    // Set under mu_ so that the worker cannot test its wait condition, miss the change and then
    // sleep through the notify.
    stop_ = true;
  }
  work_.notify_all();
  if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
  if (thread_.joinable()) thread_.join();
  if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

// run() copies the path on each pass, so a change holds for transfers set up afterwards and not
// for those already under way.
void NetWorker::setCaFile(std::string path) {
  std::lock_guard<std::mutex> lock(mu_);
  caFile_ = std::move(path);
}

void NetWorker::allowFiles(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::path root = folder.empty() ? folder : std::filesystem::canonical(folder, ec);
  std::lock_guard<std::mutex> lock(mu_);
  fileRoot_ = ec ? std::filesystem::path() : root;
}

// An https address is judged by its text alone, while a file address must open as a regular file
// at this moment. The root is copied so that mu_ is not held during disk access.
bool NetWorker::fetchable(const std::string& url) const {
  if (isHttps(url)) return true;
  std::filesystem::path root;
  {
    std::lock_guard<std::mutex> lock(mu_);
    root = fileRoot_;
  }
  int64_t size = 0;
  std::string why;
  int fd = openBelow(root, segmentsBelow(url, root), size, why);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// Reads a whole file or fails; there is no partial result. A file of exactly maxBytes is accepted,
// and an empty one succeeds with an empty body.
NetWorker::Result NetWorker::readBundled(const Request& req, const std::filesystem::path& root) {
  Result res;
  int64_t size = 0;
  int fd = openBelow(root, segmentsBelow(req.url, root), size, res.error);
  if (fd < 0) return res;
  if (size > int64_t(req.maxBytes)) {
    ::close(fd);
    res.error = "the file is too large";
    return res;
  }
  res.body.resize(size_t(size));
  size_t got = 0;
  // read() may return less than asked, so it is repeated until the size taken at opening is
  // reached. A file that shrank meanwhile ends the loop early and is reported as an error; bytes
  // added meanwhile are not read.
  while (got < res.body.size()) {
    ssize_t n = ::read(fd, res.body.data() + got, res.body.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += size_t(n);
  }
  ::close(fd);
  if (got != res.body.size()) {
    res.body.clear();
    res.error = "the file could not be read whole";
    return res;
  }
  res.ok = true;
  res.total = size;
  return res;
}

// `finish` runs here on the worker thread and may still change the result, even turning success
// into failure; `done` runs later from the queue.
void NetWorker::finishAndPost(int handle, const Request& req, Result res) {
  if (req.finish) req.finish(res);
  auto done = req.done;
  post(handle, [this, handle, done, r = std::move(res)]() mutable {
    // Erased before `done` runs, so anything posted later for this handle is dropped.
    live_.erase(handle);
    if (done) done(std::move(r));
  });
}

// Reads at once on the calling thread, without the worker or the queue. `out` is left untouched on
// failure.
bool NetWorker::readAllowedFile(const std::string& url, size_t maxBytes, std::vector<unsigned char>& out) const {
  std::filesystem::path root;
  {
    std::lock_guard<std::mutex> lock(mu_);
    root = fileRoot_;
  }
  Request r;
  r.url = url;
  r.maxBytes = maxBytes;
  Result res = readBundled(r, root);
  if (!res.ok) return false;
  out = std::move(res.body);
  return true;
}

// Queues `fn` to run only if the worker still exists and the handle is still live when its turn
// comes. The weak pointer lets the closure outlast the worker without touching freed members.
void NetWorker::post(int handle, std::function<void()> fn) {
  std::weak_ptr<bool> alive = alive_;
  queue_.post([this, alive, handle, fn = std::move(fn)] {
    auto a = alive.lock();
    if (!a || !*a) return;
    if (!live_.count(handle)) return;  // cancelled meanwhile
    fn();
  });
}

int NetWorker::submit(Request r) {
  int h;
  {
    std::lock_guard<std::mutex> lock(mu_);
    h = next_++;
  }
  // Must come before anything is posted for the handle, or post() would take it for cancelled and
  // drop the answer.
  live_.insert(h);
  if (!fetchable(r.url)) {
    auto done = std::move(r.done);
    // A refusal goes through the queue like other answers, so it can be cancelled like them.
    post(h, [this, h, done] {
      live_.erase(h);
      Result res;
      res.error = "only https:// addresses (and the bundled card folder) are fetched";
      if (done) done(std::move(res));
    });
    return h;
  }
  {
    std::lock_guard<std::mutex> lock(mu_);
    inbox_.emplace_back(h, std::move(r));
  }
  work_.notify_one();
  // The worker sleeps either on work_ or in curl_multi_poll, so both are woken. A wake-up sent
  // just before the poll begins is kept by curl and ends that poll at once.
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
  return h;
}

// Takes effect in two steps: erasing from live_ silences callbacks already queued, and the entry
// in cancelled_ makes the worker drop the transfer on its next pass.
void NetWorker::cancel(int handle) {
  live_.erase(handle);
  {
    std::lock_guard<std::mutex> lock(mu_);
    cancelled_.insert(handle);
  }
  work_.notify_one();
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

// The worker's loop: take over new requests and cancels, set up transfers, let curl work, hand out
// finished results, then sleep. Only this thread uses the easy handles.
void NetWorker::run() {
  CURLM* multi = static_cast<CURLM*>(multi_);
  std::map<CURL*, std::unique_ptr<Transfer>> active;

  auto writeFn = +[](char* data, size_t size, size_t n, void* user) -> size_t {
    auto* t = static_cast<Transfer*>(user);
    size_t len = size * n;
    // Checked only while nothing is stored, that is, when the body begins.
    if (t->req.successOnly && t->body.empty()) {
      // The answer's status is known once its body begins: an error page is not kept.
      long status = 0;
      curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
      if (status != 0 && (status < 200 || status > 299)) {
        t->badStatus = status;
        return 0;  // aborts the transfer
      }
    }
    // Catches bodies whose length was not announced: with maxBytes 1000 and 900 stored, a block of
    // 200 aborts, while one of 100 still fits.
    if (t->body.size() + len > t->req.maxBytes) {
      t->tooBig = true;
      return 0;  // aborts the transfer
    }
    t->body.insert(t->body.end(), data, data + len);
    return len;
  };
  auto progressFn = +[](void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t, curl_off_t) -> int {
    auto* t = static_cast<Transfer*>(user);
    // A non-zero return aborts the transfer, which lets the destructor's join finish without
    // waiting for the download.
    if (t->stop->load()) return 1;
    if (dlTotal > 0 && size_t(dlTotal) > t->req.maxBytes) {
      t->tooBig = true;  // announced larger than allowed: not fetched at all
      return 1;
    }
    if (!t->req.progress || dlNow == t->lastDone) return 0;
    auto now = std::chrono::steady_clock::now();
    // At most one report per 100 ms, except when the announced total is reached.
    if (now - t->lastReport < std::chrono::milliseconds(100) && dlNow != dlTotal) return 0;
    t->lastDone = dlNow;
    t->lastReport = now;
    // Copied because the Transfer may be gone by the time the queue runs the closure.
    auto fn = t->req.progress;
    int64_t d = dlNow, tot = dlTotal;
    t->owner->post(t->handle, [fn, d, tot] { fn(d, tot); });
    return 0;
  };

  while (!stop_) {
    ++wakeups_;
    std::deque<std::pair<int, Request>> incoming;
    std::set<int> cancels;
    std::string ca;
    {
      std::lock_guard<std::mutex> lock(mu_);
      // Swapping empties both lists in one short lock, so submit() and cancel() never wait for
      // network work.
      incoming.swap(inbox_);
      cancels.swap(cancelled_);
      ca = caFile_;
    }
    for (auto it = active.begin(); it != active.end();) {
      if (cancels.count(it->second->handle)) {
        curl_multi_remove_handle(multi, it->first);
        curl_easy_cleanup(it->first);
        it = active.erase(it);
      } else {
        ++it;
      }
    }
    for (auto& [h, req] : incoming) {
      // Submitted and cancelled before this pass: never started.
      if (cancels.count(h)) continue;
      if (isFileUrl(req.url)) {
        // A file of the bundled folder: read here, at once, as a whole.
        std::filesystem::path root;
        {
          std::lock_guard<std::mutex> lock(mu_);
          root = fileRoot_;
        }
        Result res = readBundled(req, root);
        // Posted ahead of the result, whose closure takes the handle out of live_; in the other
        // order the report would be dropped.
        if (res.ok && req.progress) {
          auto fn = req.progress;
          int64_t n = res.total;
          post(h, [fn, n] { fn(n, n); });
        }
        finishAndPost(h, req, std::move(res));
        continue;
      }
      auto t = std::make_unique<Transfer>();
      t->handle = h;
      t->req = std::move(req);
      t->stop = &stop_;
      t->owner = this;
      CURL* e = curl_easy_init();
      if (!e) continue;
      t->easy = e;
      curl_easy_setopt(e, CURLOPT_URL, t->req.url.c_str());
      curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
      curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
      curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
      curl_easy_setopt(e, CURLOPT_MAXREDIRS, 3L);
      curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
      curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
      if (!ca.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, ca.c_str());
      // Keeps curl from using signals for its timeouts, which is needed when it runs outside a
      // single-threaded program.
      curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
      // Left unset for 0, and curl then puts no limit on the whole transfer.
      if (t->req.timeoutS > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT, t->req.timeoutS);
      // curl reads 0 as its own default timeout, so the least value passed is 1 ms.
      curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, std::max(1L, t->req.connectTimeoutMs));
      curl_easy_setopt(e, CURLOPT_USERAGENT, "velmora/0.1");
      curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errbuf);
      if (t->req.headOnly) curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
      curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, writeFn);
      curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
      // curl calls the progress function only while NOPROGRESS is off; the stop check and the
      // early size check depend on it.
      curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
      curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, progressFn);
      curl_easy_setopt(e, CURLOPT_XFERINFODATA, t.get());
      curl_multi_add_handle(multi, e);
      // Moving the unique_ptr leaves the Transfer where it is, so the pointers given to curl above
      // stay valid.
      active.emplace(e, std::move(t));
    }
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      CURL* e = msg->easy_handle;
      auto it = active.find(e);
      if (it == active.end()) continue;
      Transfer& t = *it->second;
      Result res;
      // Copied out now, because `msg` does not survive removing the handle below.
      CURLcode code = msg->data.result;
      curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &res.httpStatus);
      curl_off_t announced = -1;
      curl_easy_getinfo(e, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
      // curl gives -1 for an unannounced length; 0 stands for unknown here.
      res.total = announced > 0 ? int64_t(announced) : 0;
      // An https answer must be a success.
      bool statusOk = !t.req.successOnly || (res.httpStatus >= 200 && res.httpStatus <= 299);
      res.ok = code == CURLE_OK && statusOk && t.badStatus == 0;
      if (!res.ok) {
        long status = t.badStatus ? t.badStatus : res.httpStatus;
        // The code's own reasons come first, since after an abort curl would only report a failed
        // write. For a 404 page writeFn returns 0, and the error reads "the host answered 404".
        if (t.tooBig)
          res.error = "the file is too large";
        else if (t.badStatus || (code == CURLE_OK && !statusOk))
          res.error = "the host answered " + std::to_string(status);
        else
          res.error = t.errbuf[0] ? std::string(t.errbuf) : std::string(curl_easy_strerror(code));
      } else {
        res.body = std::move(t.body);
        // The last progress report is of the whole body, whatever the throttle let through.
        int64_t size = int64_t(res.body.size());
        if (t.req.progress && t.lastDone != size) {
          auto fn = t.req.progress;
          int64_t tot = res.total;
          post(t.handle, [fn, size, tot] { fn(size, tot); });
        }
      }
      // Runs before the clean-up, as it still reads t.req; the Transfer in turn goes last, after
      // the easy handle that points into it.
      finishAndPost(t.handle, t.req, std::move(res));
      curl_multi_remove_handle(multi, e);
      curl_easy_cleanup(e);
      active.erase(it);
    }
    if (stop_) break;
    if (active.empty()) {
      // Nothing under way: sleep until a request, a cancel or the end arrives, with no
      // periodic wake-up.
      std::unique_lock<std::mutex> lock(mu_);
      work_.wait(lock, [this] { return stop_ || !inbox_.empty() || !cancelled_.empty(); });
      continue;
    }
    // Transfers under way: until one of them has data or a timer of curl's is due, or a
    // request or cancel wakes the wait.
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  for (auto& [e, t] : active) {
    curl_multi_remove_handle(multi, e);
    curl_easy_cleanup(e);
  }
}

// ---- reachability

int CurlReachability::probe(const std::string& url, std::function<void(bool)> report) {
  // Scripted answers still arrive through the queue. `up` is fixed when the probe is made, so a
  // later setScripted() does not change it. The shared flag lets cancel() silence a closure
  // already queued.
  if (scripted_ && queue_) {
    int h = nextScripted_++;
    auto live = std::make_shared<bool>(true);
    scriptedLive_[h] = live;
    bool up = up_;
    queue_->post([this, h, live, up, report] {
      if (!*live) return;
      scriptedLive_.erase(h);
      if (report) report(up);
    });
    return h;
  }
  NetWorker::Request r;
  r.url = url;
  r.headOnly = true;
  r.timeoutS = 5;
  r.successOnly = false;  // any answer from the server means it is reachable
  r.done = [report](NetWorker::Result res) {
    // With successOnly off, ok means that the exchange with the server completed: a 404 or 500
    // counts as reachable, a failed connection or timeout does not.
    if (report) report(res.ok);
  };
  return net_.submit(std::move(r));
}

void CurlReachability::cancel(int handle) {
  if (auto it = scriptedLive_.find(handle); it != scriptedLive_.end()) {
    *it->second = false;
    scriptedLive_.erase(it);
    return;
  }
  net_.cancel(handle);
}

// Without a queue, probes go to the network even when `scripted` is set.
void CurlReachability::setScripted(bool scripted, bool up, GameThreadQueue* queue) {
  scripted_ = scripted;
  up_ = up;
  queue_ = queue;
}

// ---- downloads

int CurlDownloads::start(const std::string& url, const PictureFit& fit, Callbacks cb) {
  if (scripted_) {
    int h = nextScripted_++;
    // Held without any callback until answerOldest() or cancel() takes it out.
    held_.push_back({h, url, fit, std::move(cb)});
    return h;
  }
  NetWorker::Request r;
  r.url = url;
  // A slow download that keeps bringing bytes is never cut off; a stall is the viewer's to
  // judge on its clock.
  r.timeoutS = 0;
  r.connectTimeoutMs = limits_.connectMs;
  // A negative limit becomes 0; cast directly to size_t it would turn into a huge one.
  r.maxBytes = size_t(std::max<int64_t>(0, limits_.maxBytes));
  r.progress = cb.progress;
  const int64_t maxBytes = limits_.maxBytes;
  // Decodes on the worker thread, so the thread that receives the picture does not pay for it. The
  // limit and fit are captured by value, and a body that gives no picture turns the result into a
  // failure carrying the decoder's reason.
  r.finish = [maxBytes, fit](NetWorker::Result& res) {
    if (!res.ok) return;
    std::string why;
    res.picture = pictureFromDownload(res.body, res.total, maxBytes, fit, &why);
    if (!res.picture) {
      res.ok = false;
      res.error = why;
    }
    res.body = {};  // the bytes are not needed past the picture
  };
  auto complete = cb.complete;
  auto error = cb.error;
  r.done = [complete, error](NetWorker::Result res) {
    if (res.ok) {
      if (complete) complete(std::move(res.picture));
    } else if (error) {
      error(res.error);
    }
  };
  return net_.submit(std::move(r));
}

// A held download is simply forgotten: neither complete nor error is called.
void CurlDownloads::cancel(int handle) {
  auto it = std::find_if(held_.begin(), held_.end(), [handle](const Held& h) { return h.handle == handle; });
  if (it != held_.end()) {
    held_.erase(it);
    return;
  }
  net_.cancel(handle);
}

// Answers the download held longest, calling its callbacks directly on the calling thread. Returns
// false only when none is held; a failed answer still returns true.
bool CurlDownloads::answerOldest(bool ok) {
  if (held_.empty()) return false;
  // Taken out of the queue before any callback runs, so a callback may start or cancel downloads
  // without disturbing this one.
  Held h = std::move(held_.front());
  held_.pop_front();
  std::vector<unsigned char> local;
  // An address in the allowed folder gets its real picture; one that cannot be read there falls to
  // the branch with the built-in PNG.
  if (ok && net_.readAllowedFile(h.url, size_t(std::max<int64_t>(0, limits_.maxBytes)), local)) {
    if (h.cb.progress) h.cb.progress(int64_t(local.size()), int64_t(local.size()));
    std::string why;
    auto pic = pictureFromDownload(local, int64_t(local.size()), limits_.maxBytes, h.fit, &why);
    if (pic) {
      if (h.cb.complete) h.cb.complete(std::move(pic));
    } else if (h.cb.error) {
      h.cb.error(why);
    }
  } else if (ok) {
    // A 1x1 PNG stands in for a picture from a host.
    static const std::vector<unsigned char> png = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52,
        0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4,
        0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0,
        0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF, 0x89, 0x99, 0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45,
        0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    if (h.cb.progress) h.cb.progress(int64_t(png.size()), int64_t(png.size()));
    auto pic = pictureFromDownload(png, int64_t(png.size()), limits_.maxBytes, h.fit, nullptr);
    if (h.cb.complete) h.cb.complete(std::move(pic));
  } else if (h.cb.error) {
    h.cb.error("download failed");
  }
  return true;
}

}  // namespace vm::sdl
