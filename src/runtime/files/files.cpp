#include "runtime/files/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "runtime/files/fresh_file.h"
#include "runtime/runtime_error.h"

namespace lexomat {
namespace {

// Copy files are written in blocks of this size; console lines are short, so most writes only
// append to the buffer.
constexpr std::size_t kOutputBufferSize = 1 << 16;

bool has_wildcard(std::string_view name) {
  return name.find_first_of("[*?") != std::string_view::npos;
}

// Matches one character against the set that opens with `[` at pattern[open]. Returns the
// position just past the closing `]`, or npos when the set is not closed (the `[` is then an
// ordinary character). "a-c" in a set stands for the range.
std::size_t match_set(std::string_view pattern, std::size_t open, char ch, bool& matched) {
  auto byte = [](char b) { return static_cast<unsigned char>(b); };
  const unsigned char c = byte(ch);
  std::size_t close = pattern.find(']', open + 1);
  if (close == std::string_view::npos) return std::string_view::npos;
  std::string_view set = pattern.substr(open + 1, close - open - 1);
  matched = false;
  for (std::size_t i = 0; i < set.size(); ++i) {
    if (i + 2 < set.size() && set[i + 1] == '-') {
      if (byte(set[i]) <= c && c <= byte(set[i + 2])) matched = true;
      i += 2;
    } else if (byte(set[i]) == c) {
      matched = true;
    }
  }
  return close + 1;
}

}  // namespace

bool matches_pattern(std::string_view pattern, std::string_view name) {
  std::size_t p = 0;
  std::size_t n = 0;
  // Iterative match with one backtrack point for the last "*": linear enough for file names and
  // never exponential on runs of stars.
  std::size_t star_p = std::string_view::npos;
  std::size_t star_n = 0;
  while (n < name.size()) {
    if (p < pattern.size()) {
      char pc = pattern[p];
      if (pc == '*') {
        star_p = ++p;
        star_n = n;
        continue;
      }
      if (pc == '?') {
        ++p;
        ++n;
        continue;
      }
      if (pc == '[') {
        bool matched = false;
        std::size_t next = match_set(pattern, p, name[n], matched);
        if (next != std::string_view::npos) {
          if (matched) {
            p = next;
            ++n;
            continue;
          }
        } else if (name[n] == '[') {
          ++p;
          ++n;
          continue;
        }
      } else if (pc == name[n]) {
        ++p;
        ++n;
        continue;
      }
    }
    if (star_p == std::string_view::npos) return false;
    p = star_p;
    n = ++star_n;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

namespace {

bool is_regular_entry(const std::string& name) {
  struct stat st;
  return ::lstat(name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// The entries matching any of the patterns, from one reading of the directory: in a folder of many
// thousand documents each reading costs more than the erasing. `seen`, when given, is shown every
// entry.
std::vector<std::string> matching_entries(std::initializer_list<std::string_view> patterns,
                                          const DirectoryEntrySeen* seen) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(".");
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (seen != nullptr) (*seen)(name, entry->d_type);
    for (std::string_view pattern : patterns) {
      if (matches_pattern(pattern, name)) {
        names.emplace_back(name);
        break;
      }
    }
  }
  ::closedir(dir);
  return names;
}

void erase(std::initializer_list<std::string_view> names_or_patterns,
           const DirectoryEntrySeen* seen) {
  bool any_wildcard = false;
  for (std::string_view name : names_or_patterns) any_wildcard = any_wildcard || has_wildcard(name);
  // Plain names need no reading of the directory.
  std::vector<std::string> names;
  if (any_wildcard || seen != nullptr) {
    names = matching_entries(names_or_patterns, seen);
  } else {
    for (std::string_view name : names_or_patterns) {
      if (!name.empty()) names.emplace_back(name);
    }
  }
  for (const std::string& name : names) {
    if (is_regular_entry(name)) ::unlink(name.c_str());
  }
}

}  // namespace

void erase_files(std::string_view name_or_pattern) { erase_files({name_or_pattern}); }

void erase_files(std::initializer_list<std::string_view> names_or_patterns) {
  erase(names_or_patterns, nullptr);
}

void erase_files(std::initializer_list<std::string_view> names_or_patterns,
                 const DirectoryEntrySeen& seen) {
  erase(names_or_patterns, &seen);
}

OutputFile::~OutputFile() {
  if (!fd_.is_open()) return;
  // Best effort: a destructor runs while unwinding an abort and must not raise.
  write_all(fd_.get(), buffer_);
}

bool OutputFile::create(const std::string& name) {
  if (fd_.is_open()) close();
  fd_ = create_fresh_file(name, O_WRONLY);
  if (!fd_.is_open()) return false;
  name_ = name;
  buffer_.clear();
  buffer_.reserve(kOutputBufferSize);
  return true;
}

bool OutputFile::is_open() const { return fd_.is_open(); }

void OutputFile::write(std::string_view bytes) {
  if (!fd_.is_open()) return;
  buffer_.append(bytes);
  if (buffer_.size() >= kOutputBufferSize) flush();
}

void OutputFile::flush() {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    ssize_t put = ::write(fd_.get(), buffer_.data() + done, buffer_.size() - done);
    if (put > 0) {
      done += static_cast<std::size_t>(put);
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    std::string reason = put < 0 ? std::strerror(errno) : "nothing written";
    // Going on would leave a short file behind as if it were whole: only Retry continues.
    // Whatever ends the run here (Abort, or an interrupt at the box), the file is given up, so
    // that nothing on the way out writes to it again and reports the same failure twice.
    try {
      raise_for_retry(RuntimeError::file_failure("write", name_, reason));
    } catch (...) {
      abandon();
      throw;
    }
  }
  buffer_.clear();
}

void OutputFile::abandon() {
  fd_.reset();
  buffer_.clear();
}

void OutputFile::close() {
  if (!fd_.is_open()) return;
  flush();
  // A failed close may have lost what was written, which no retry mends: the run ends.
  if (int failure = fd_.close(); failure != 0) {
    raise_fatal(RuntimeError::failed_close(name_, std::strerror(failure)));
  }
}

}  // namespace lexomat
