#include "platform/save_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <mutex>
#include <sstream>
#include <system_error>
#include <vector>

namespace vm {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

fs::path withSuffix(const fs::path& p, const std::string& suffix) {
  fs::path out = p;
  out += suffix;
  return out;
}

std::string errnoText() { return std::strerror(errno); }

enum class ReadKind { Ok, Missing, Broken, Unreadable };

struct ReadResult {
  ReadKind kind;
  json value;          // the object when Ok
  std::string reason;  // why it is Broken or Unreadable
  bool repaired = false;  // Ok, with bytes that are not UTF-8 read as U+FFFD
};

// Strings that are not valid UTF-8 cannot be written as JSON. Such a value is stored with
// U+FFFD in place of the bad bytes so memory and file always agree.
bool repairUtf8(json& value) {
  try {
    (void)value.dump();
    return false;
  } catch (const json::type_error&) {
    value = json::parse(value.dump(-1, ' ', false, json::error_handler_t::replace));
    return true;
  }
}

// Whether JSON text nests arrays and objects deeper than `limit`, with strings skipped.
// One pass over the text; bad syntax is left to the parser.
bool nestedDeeperThan(std::string_view text, int limit) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\') ++i;  // the escaped character cannot end the string
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

// Whether a value nests maps and lists more than `limit` levels deep (the value itself being
// the first level when it is one). Walks with its own stack: a value of any depth is
// measured without recursion.
bool valueDeeperThan(const json& v, int limit) {
  std::vector<std::pair<const json*, int>> todo{{&v, 1}};
  while (!todo.empty()) {
    auto [j, depth] = todo.back();
    todo.pop_back();
    if (!j->is_structured()) continue;
    if (depth > limit) return true;
    for (const json& child : *j) todo.push_back({&child, depth + 1});
  }
  return false;
}

ReadResult readRecord(const fs::path& p) {
  std::error_code ec;
  fs::file_status st = fs::status(p, ec);
  if (st.type() == fs::file_type::not_found) return {ReadKind::Missing, {}, {}};
  if (ec) return {ReadKind::Unreadable, {}, ec.message()};
  if (st.type() != fs::file_type::regular) return {ReadKind::Unreadable, {}, "not a regular file"};

  std::ifstream in(p, std::ios::binary);
  if (!in) return {ReadKind::Unreadable, {}, "cannot open for reading"};
  std::ostringstream buf;
  buf << in.rdbuf();
  if (in.bad()) return {ReadKind::Unreadable, {}, "read error"};
  std::string text = std::move(buf).str();

  if (nestedDeeperThan(text, SaveStore::kMaxNesting)) {
    return {ReadKind::Broken, {}, "nested more than " + std::to_string(SaveStore::kMaxNesting) + " levels deep"};
  }
  // Bytes that are not UTF-8 are read as the writer writes them, as U+FFFD, so one bad
  // byte in a text costs that text a character, not the whole record.
  json asText = std::move(text);
  bool repaired = repairUtf8(asText);
  text = std::move(asText.get_ref<std::string&>());
  try {
    json value = json::parse(text);
    if (!value.is_object()) {
      return {ReadKind::Broken, {}, std::string("not a JSON object (found ") + value.type_name() + ")"};
    }
    return {ReadKind::Ok, std::move(value), {}, repaired};
  } catch (const std::exception& e) {
    // Whatever the parser gives up on (bad syntax, a number no double holds, no memory),
    // the file is broken alike: kept aside, and the backup tried.
    return {ReadKind::Broken, {}, e.what()};
  }
}

// Moves an unreadable file out of the way without ever deleting it: "<file>.broken-<unix s>",
// with a counter added if that name is taken. Returns the new path, or empty on failure.
fs::path keepAside(const fs::path& p) {
  auto secs = std::chrono::duration_cast<std::chrono::seconds>(
                  std::chrono::system_clock::now().time_since_epoch())
                  .count();
  std::error_code ec;
  fs::path target;
  for (int n = 0; n < 1000; ++n) {
    std::string suffix = ".broken-" + std::to_string(secs);
    if (n > 0) suffix += "-" + std::to_string(n);
    target = withSuffix(p, suffix);
    if (!fs::exists(fs::symlink_status(target, ec))) break;
  }
  fs::rename(p, target, ec);
  if (!ec) return target;
  // Renaming can fail where copying still works; the copy keeps the bytes safe.
  ec.clear();
  fs::copy_file(p, target, fs::copy_options::none, ec);
  if (!ec) return target;
  return {};
}

bool writeAll(FileOps& ops, int fd, const std::string& text) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    long n = ops.write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

bool syncFolder(FileOps& ops, const fs::path& dir) {
  int fd = ops.open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return false;
  bool ok = ops.fsync(fd) == 0;
  ops.close(fd);
  return ok;
}

// The record's lock: one flock on the lock file per process, shared by every record object of
// this process on it (a second flock of the same file would be refused even in one process).
struct HeldLock {
  explicit HeldLock(int f) : fd(f) {}
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  ~HeldLock() { ::close(fd); }
  int fd;
};

enum class Locking { Held, InUse, Unavailable };

Locking takeLock(const fs::path& lockFile, std::shared_ptr<void>& out) {
  static std::mutex mu;
  static std::map<std::string, std::weak_ptr<HeldLock>> held;
  std::lock_guard<std::mutex> guard(mu);
  const std::string key = lockFile.lexically_normal().string();
  if (auto have = held[key].lock()) {
    out = have;
    return Locking::Held;
  }
  int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return Locking::Unavailable;  // a folder we cannot write: flushes will say so
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    bool busy = errno == EWOULDBLOCK;
    ::close(fd);
    return busy ? Locking::InUse : Locking::Unavailable;
  }
  auto lock = std::make_shared<HeldLock>(fd);
  held[key] = lock;
  out = lock;
  return Locking::Held;
}

}  // namespace

int FileOps::open(const char* path, int flags, unsigned mode) { return ::open(path, flags, mode_t(mode)); }
long FileOps::write(int fd, const char* data, size_t n) { return long(::write(fd, data, n)); }
int FileOps::fsync(int fd) { return ::fsync(fd); }
int FileOps::close(int fd) { return ::close(fd); }
int FileOps::rename(const char* from, const char* to) { return ::rename(from, to); }
int FileOps::link(const char* from, const char* to) { return ::link(from, to); }
int FileOps::unlink(const char* path) { return ::unlink(path); }

fs::path userHomeFolder() {
  if (const char* h = std::getenv("HOME"); h && *h == '/') return h;
  // No usable HOME: the user's entry in the password database.
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buf(size > 0 ? size_t(size) : 16384);
  passwd pw{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/')
    return found->pw_dir;
  return {};
}

FileOps& FileOps::system() {
  static FileOps ops;
  return ops;
}

SaveStore::SaveStore(fs::path file, Warn warn, FileOps* ops) : file_(std::move(file)), warn_(std::move(warn)) {
  if (ops) ops_ = ops;
  if (!warn_) {
    warn_ = [](const std::string& msg) { std::cerr << "velmora: " << msg << '\n'; };
  }
  // A record reached through a symbolic link lives where the link points: the file is read,
  // replaced, backed up and kept aside beside its target, so the link stays and goes on
  // showing the save (replacing the link itself would leave the target with the old one).
  std::error_code ec;
  fs::path dir = file_.parent_path();
  if (!dir.empty()) {
    fs::create_directories(dir, ec);
    if (ec) {
      warn_("cannot create save folder " + dir.string() + ": " + ec.message());
      failing_ = true;
    }
  }
  for (int hops = 0; fs::is_symlink(fs::symlink_status(file_, ec)); ++hops) {
    fs::path target = fs::read_symlink(file_, ec);
    if (ec || hops == 40) {
      warn_("save file " + file_.string() + " is a link that cannot be followed" +
            (ec ? " (" + ec.message() + ")" : std::string(" (a loop of links)")) + "; saving is off");
      refusal_ = Refusal::Unreadable;
      return;
    }
    file_ = (target.is_absolute() ? target : file_.parent_path() / target).lexically_normal();
    linked_ = true;
  }
  // A link to something that is not there (a disk not mounted, a record moved away) is not
  // followed: a first run written there, or the folders made along it, would put the record
  // where the player will not find it again.
  if (linked_ && !fs::exists(fs::symlink_status(file_, ec))) {
    const bool noFolder = !fs::is_directory(file_.parent_path().empty() ? fs::path(".") : file_.parent_path(), ec);
    warn_("save file is a link to " + file_.string() + (noFolder ? ", whose folder does not exist" : ", which does not exist") +
          "; saving is off");
    refusal_ = Refusal::Unreadable;
    return;
  }
  // One process at a time writes the record: a second one would overwrite the first one's
  // progress with its own. It reads the record and saves nothing.
  Locking locking = takeLock(withSuffix(file_, ".lock"), lock_);
  if (locking == Locking::InUse) {
    warn_("save file " + file_.string() + " is in use by another velmora process; this run saves nothing");
    refusal_ = Refusal::InUse;
    load(true);
    return;
  }
  load(false);
  if (locking == Locking::Held && refusal_ == Refusal::NotRefused) removeLeftovers();
}

// Temp files of flushes that were cut short (only the lock holder writes, so none is another
// process's).
void SaveStore::removeLeftovers() {
  const std::string name = file_.filename().string();
  fs::path dir = file_.parent_path();
  if (dir.empty()) dir = ".";
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string n = it->path().filename().string();
    if (n.rfind(name + ".tmp", 0) == 0 || n.rfind(name + ".bak.tmp", 0) == 0) ops_->unlink(it->path().c_str());
  }
}

// A temp name no other flush uses: this process's id and a count.
fs::path SaveStore::tempName(const char* suffix) {
  return withSuffix(file_, std::string(suffix) + "-" + std::to_string(::getpid()) + "-" + std::to_string(++tempSeq_));
}

SaveStore::SaveStore() : warn_([](const std::string&) {}) {}

SaveStore::SaveStore(Refusal why) : warn_([](const std::string&) {}), refusal_(why) {}

void SaveStore::load(bool readOnly) {
  const fs::path bak = withSuffix(file_, ".bak");
  if (readOnly) {
    // Another process owns the files: read what loads, move and sync nothing.
    ReadResult r = readRecord(file_);
    if (r.kind != ReadKind::Ok) r = readRecord(bak);
    if (r.kind == ReadKind::Ok) data_ = std::move(r.value);
    return;
  }

  // Returns true when the file was set aside (or was absent), false when it must stay put.
  auto setAside = [&](const fs::path& p, const std::string& reason) {
    fs::path aside = keepAside(p);
    if (aside.empty()) {
      warn_("save file " + p.string() + " is unreadable (" + reason +
            ") and could not be moved aside; it is left untouched and saving is off");
      return false;
    }
    warn_("save file " + p.string() + " is unreadable (" + reason + "); kept as " + aside.string());
    return true;
  };

  ReadResult main = readRecord(file_);
  switch (main.kind) {
    case ReadKind::Ok:
      if (main.repaired) warn_("save file " + file_.string() + " holds bytes that are not UTF-8; they read as U+FFFD");
      data_ = std::move(main.value);
      mainIsOurs_ = true;
      // The record that loaded becomes the backup at the first flush; synced now, so that
      // the backup is on disk whatever happens after (plain flushes sync nothing).
      mainSynced_ = syncFile(file_);
      keepMain_ = true;
      return;
    case ReadKind::Missing:
      break;
    case ReadKind::Broken:
      if (!setAside(file_, main.reason)) refusal_ = Refusal::Unreadable;
      break;
    case ReadKind::Unreadable:
      // Not known to be garbage (permissions, a folder in the way): leave it and never
      // write over it.
      warn_("cannot read save file " + file_.string() + " (" + main.reason + "); saving is off");
      refusal_ = Refusal::Unreadable;
      break;
  }

  ReadResult backup = readRecord(bak);
  switch (backup.kind) {
    case ReadKind::Ok:
      if (backup.repaired) warn_("backup save file " + bak.string() + " holds bytes that are not UTF-8; they read as U+FFFD");
      data_ = std::move(backup.value);
      warn_("using backup save file " + bak.string());
      restored_ = main.kind == ReadKind::Broken;
      return;
    case ReadKind::Missing:
      if (main.kind != ReadKind::Missing) warn_("no backup save file; starting with an empty record");
      return;
    case ReadKind::Broken:
      setAside(bak, backup.reason);
      warn_("starting with an empty record");
      return;
    case ReadKind::Unreadable:
      warn_("cannot read backup save file " + bak.string() + " (" + backup.reason +
            "); starting with an empty record");
      return;
  }
}

int SaveStore::getInt(std::string_view key) const {
  const json* v = raw(key);
  if (!v) return 0;
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  if (v->is_number_unsigned()) {
    auto u = v->get<std::uint64_t>();
    return u > static_cast<std::uint64_t>(kMax) ? kMax : static_cast<int>(u);
  }
  if (v->is_number_integer()) {
    auto i = v->get<std::int64_t>();
    if (i > kMax) return kMax;
    if (i < kMin) return kMin;
    return static_cast<int>(i);
  }
  if (v->is_number_float()) {
    double d = v->get<double>();
    if (!std::isfinite(d)) return 0;
    d = std::trunc(d);
    if (d >= static_cast<double>(kMax)) return kMax;
    if (d <= static_cast<double>(kMin)) return kMin;
    return static_cast<int>(d);
  }
  if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
  return 0;
}

int64_t SaveStore::getInt64(std::string_view key) const {
  const json* v = raw(key);
  if (!v) return 0;
  constexpr int64_t kMax = int64_t{1} << 62;
  constexpr int64_t kMin = -kMax;
  if (v->is_number_unsigned()) {
    auto u = v->get<std::uint64_t>();
    return u > static_cast<std::uint64_t>(kMax) ? kMax : static_cast<int64_t>(u);
  }
  if (v->is_number_integer()) return std::clamp(v->get<std::int64_t>(), kMin, kMax);
  if (v->is_number_float()) {
    double d = v->get<double>();
    if (!std::isfinite(d)) return 0;
    d = std::trunc(d);
    if (d >= static_cast<double>(kMax)) return kMax;  // 2^62 is exact in a double
    if (d <= static_cast<double>(kMin)) return kMin;
    return static_cast<int64_t>(d);
  }
  if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
  return 0;
}

double SaveStore::getReal(std::string_view key) const {
  const json* v = raw(key);
  if (!v) return std::numeric_limits<double>::quiet_NaN();
  if (v->is_number_unsigned()) return static_cast<double>(v->get<std::uint64_t>());
  if (v->is_number_integer()) return static_cast<double>(v->get<std::int64_t>());
  if (v->is_number_float()) return v->get<double>();
  if (v->is_boolean()) return v->get<bool>() ? 1.0 : 0.0;
  return std::numeric_limits<double>::quiet_NaN();
}

bool SaveStore::getBool(std::string_view key) const {
  const json* v = raw(key);
  if (!v) return false;
  switch (v->type()) {
    case json::value_t::boolean: return v->get<bool>();
    case json::value_t::number_integer: return v->get<std::int64_t>() != 0;
    case json::value_t::number_unsigned: return v->get<std::uint64_t>() != 0;
    case json::value_t::number_float: {
      double d = v->get<double>();
      return d != 0.0 && !std::isnan(d);
    }
    case json::value_t::string: return !v->get_ref<const std::string&>().empty();
    case json::value_t::object:
    case json::value_t::array:
    case json::value_t::binary: return true;
    case json::value_t::null:
    case json::value_t::discarded: return false;
  }
  return false;
}

std::optional<std::string> SaveStore::getText(std::string_view key) const {
  const json* v = raw(key);
  if (!v || !v->is_string()) return std::nullopt;
  return v->get<std::string>();
}

std::optional<json> SaveStore::getMap(std::string_view key) const {
  const json* v = raw(key);
  if (!v || !v->is_object()) return std::nullopt;
  return *v;
}

const json* SaveStore::raw(std::string_view key) const {
  auto it = data_.find(key);
  return it == data_.end() ? nullptr : &*it;
}

bool SaveStore::set(std::string_view key, json value) {
  // The record is the first level, so a value may take the rest; deeper, the next launch
  // would refuse the file.
  if (valueDeeperThan(value, kMaxNesting - 1)) {
    warn_("value for save key \"" + std::string(key) + "\" nests more than " + std::to_string(kMaxNesting - 1) +
          " levels deep; not stored");
    return false;
  }
  json k = std::string(key);
  if (repairUtf8(k)) warn_("save key is not valid UTF-8; bad bytes replaced");
  if (repairUtf8(value)) {
    warn_("value for save key \"" + k.get<std::string>() + "\" is not valid UTF-8; bad bytes replaced");
  }
  const std::string& name = k.get_ref<const std::string&>();
  pieces_.erase(name);
  json& slot = data_[name];
  slot = std::move(value);
  if (observer_) observer_(name, slot);
  return true;
}

void SaveStore::setObserver(Observer obs) { observer_ = std::move(obs); }

bool SaveStore::flush() { return write(false); }

bool SaveStore::flushDurable() { return write(true); }

void SaveStore::setFailing(bool failing) {
  if (failing == failing_) return;
  failing_ = failing;
  if (failureWatcher_) failureWatcher_(failing);
}

void SaveStore::flushFailed(const std::string& what) {
  if (refusal_ == Refusal::NotRefused) setFailing(true);
  if (flushWarned_) return;  // repeated failures are reported once until a flush succeeds
  flushWarned_ = true;
  warn_("cannot write save file " + file_.string() + ": " + what);
}

std::string SaveStore::fileText() {
  if (data_.empty()) return "{}";
  std::string out = "{\n";
  bool first = true;
  for (auto it = data_.begin(); it != data_.end(); ++it) {
    auto [piece, fresh] = pieces_.try_emplace(it.key());
    if (fresh) {
      // The key's line as dump(1) writes it inside the record: one space in, and every line
      // of a nested value one space further.
      std::string value = it.value().dump(1);
      std::string& p = piece->second;
      p = ' ' + json(it.key()).dump() + ": ";
      p.reserve(p.size() + value.size() + 8);
      for (char c : value) {
        p.push_back(c);
        if (c == '\n') p.push_back(' ');
      }
    }
    if (!first) out += ",\n";
    out += piece->second;
    first = false;
  }
  out += "\n}";
  return out;
}

bool SaveStore::syncFile(const fs::path& p) {
  int fd = ops_->open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW, 0);
  if (fd < 0) return false;
  bool ok = ops_->fsync(fd) == 0;
  ops_->close(fd);
  return ok;
}

// The current file becomes the backup. It is linked to a second name first and that name
// renamed over the old backup, so the main file never disappears meanwhile.
void SaveStore::keepAsBackup() {
  const fs::path bak = withSuffix(file_, ".bak");
  const fs::path bakTmp = tempName(".bak.tmp");
  bool have = ops_->link(file_.c_str(), bakTmp.c_str()) == 0;
  if (!have && errno != ENOENT) {
    // Filesystems without hard links: a copy serves the same purpose, once it is on disk.
    std::error_code ec;
    have = fs::copy_file(file_, bakTmp, fs::copy_options::overwrite_existing, ec) && syncFile(bakTmp);
  }
  if (have && ops_->rename(bakTmp.c_str(), bak.c_str()) == 0) {
    keepMain_ = false;
    return;
  }
  int why = errno;
  if (have) ops_->unlink(bakTmp.c_str());
  if (have && why == EISDIR && !bakWarned_) {
    bakWarned_ = true;
    warn_("a folder named " + bak.string() + " is in the way; no backup of the save can be kept");
  }
}

bool SaveStore::write(bool durable) {
  if (refusal_ == Refusal::NoFolder) return false;
  if (file_.empty()) return true;  // in-memory record
  if (refusal_ != Refusal::NotRefused) {
    flushFailed(refusal_ == Refusal::InUse ? "another velmora process is using it" : "an unreadable file is in the way");
    return false;
  }

  std::string text = fileText();
  text.push_back('\n');

  fs::path dir = file_.parent_path();
  if (dir.empty()) dir = ".";
  std::error_code ec;

  // 1. The new record goes to a temp file in the same folder; every write, and for a durable
  //    flush the sync, must succeed before it may replace anything (a full disk leaves the
  //    old file whole).
  const int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW;
  fs::path tmp = tempName(".tmp");
  int fd = ops_->open(tmp.c_str(), flags, 0644);
  for (int n = 0; fd < 0 && errno == EEXIST && n < 100; ++n) {
    tmp = tempName(".tmp");  // a leftover of an earlier process with the same id
    fd = ops_->open(tmp.c_str(), flags, 0644);
  }
  if (fd < 0 && errno == ENOENT && !linked_) {
    fs::create_directories(dir, ec);  // the save folder went away while we ran
    fd = ops_->open(tmp.c_str(), flags, 0644);
  }
  if (fd < 0) {
    flushFailed("cannot create " + tmp.string() + ": " + errnoText());
    return false;
  }
  bool ok = writeAll(*ops_, fd, text);
  std::string err = ok ? "" : errnoText();
  if (ok && durable && ops_->fsync(fd) != 0) {
    ok = false;
    err = "fsync: " + errnoText();
  }
  if (ops_->close(fd) != 0 && ok) {
    ok = false;
    err = "close: " + errnoText();
  }
  if (!ok) {
    ops_->unlink(tmp.c_str());
    flushFailed("writing " + tmp.string() + ": " + err);
    return false;
  }

  // 2. The current file becomes the backup when it is one to keep: before a durable flush
  //    (synced first, as a plain flush wrote it), and at the first plain flush after the
  //    record loaded or after a durable flush (both already synced). A file whose data may
  //    not be on disk never becomes the backup: a power cut could empty it.
  if (mainIsOurs_ && durable && !mainSynced_) mainSynced_ = syncFile(file_);
  if (mainIsOurs_ && mainSynced_ && (durable || keepMain_)) keepAsBackup();

  // 3. The new record replaces the main file in one step.
  if (ops_->rename(tmp.c_str(), file_.c_str()) != 0) {
    err = errnoText();
    ops_->unlink(tmp.c_str());
    flushFailed("renaming " + tmp.string() + ": " + err);
    return false;
  }
  mainIsOurs_ = true;
  mainSynced_ = durable;
  // A durable record is kept as the backup by the next plain flush, so a synced copy of the
  // last durable record is always on disk.
  keepMain_ = durable;

  if (durable && !syncFolder(*ops_, dir)) {
    flushFailed("fsync of folder " + dir.string() + ": " + errnoText());
    return false;
  }
  flushWarned_ = false;
  setFailing(false);
  return true;
}

}  // namespace vm
