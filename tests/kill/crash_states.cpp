// The crash-state check (scripts/crash-test.sh): replays the file operations the shim recorded
// while the game saved, builds every state of the data folder that a power cut could leave, and
// checks each: every save file decodes and holds the value it had before or after a save, never an
// older one nor a torn one, and the game starts on it without finding anything damaged.
//
// A power cut keeps what was flushed: a file's bytes once the file was flushed, a folder's entries
// (new files, renames, removals) once the folder was. Of the rest it may keep any prefix in the
// order it was done: of the bytes alone (the folder's entries waiting for its flush), or of all
// operations together.
//
//   crash_states INITIAL LOG WORK GAME
//     INITIAL  the data folder as it was before the recorded run (its files are the old values)
//     LOG      the shim's record of the run
//     WORK     an empty folder to build the states in
//     GAME     the game, started on each distinct state
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/preferences.h"
#include "save/object_stream.h"

namespace {

namespace fs = std::filesystem;

using Bytes = std::string;
using Folder = std::map<std::string, Bytes>;  // name -> content

struct Op {
  char kind;  // C W S R L U D
  int ino = 0;
  long offset = 0;
  std::string a, b;  // names, or the bytes written
};

constexpr const char* kSaves[] = {"GamePrefs.dat", "spaceship.dat", "market.list", "preferences.json"};

Bytes unhex(const std::string& h) {
  Bytes out;
  for (size_t k = 0; k + 1 < h.size(); k += 2) out.push_back(static_cast<char>(std::stoi(h.substr(k, 2), nullptr, 16)));
  return out;
}

// Each file the log names by a number its process gave; several processes may give the same one, so
// each new file gets a number of its own here.
std::vector<Op> readLog(const fs::path& path) {
  std::vector<Op> ops;
  std::map<int, int> current;  // the process's number -> ours
  int next = 0;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    Op op;
    words >> op.kind;
    switch (op.kind) {
      case 'C': words >> op.ino >> op.a; break;
      case 'W': {
        std::string hex;
        words >> op.ino >> op.offset >> hex;
        op.a = unhex(hex);
        break;
      }
      case 'S': words >> op.ino; break;
      case 'R':
      case 'L': words >> op.a >> op.b; break;
      case 'U': words >> op.a; break;
      case 'D': break;
      default: continue;
    }
    if (op.kind == 'C') current[op.ino] = ++next;
    if (op.kind == 'C' || op.kind == 'W' || op.kind == 'S') op.ino = current[op.ino];
    ops.push_back(op);
  }
  return ops;
}

Folder readFolder(const fs::path& dir) {
  Folder f;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    f[e.path().filename().string()] = Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return f;
}

// The folder after the operations `included` marks, done in order on top of `initial`.
Folder replay(const Folder& initial, const std::vector<Op>& ops, const std::vector<bool>& included) {
  std::map<std::string, int> names;
  std::map<int, Bytes> content;
  int next = -1;
  for (const auto& [name, bytes] : initial) {
    names[name] = next;
    content[next--] = bytes;
  }
  for (size_t k = 0; k < ops.size(); ++k) {
    if (!included[k]) continue;
    const Op& op = ops[k];
    switch (op.kind) {
      case 'C': names[op.a] = op.ino; break;
      case 'W': {
        Bytes& b = content[op.ino];
        if (b.size() < static_cast<size_t>(op.offset) + op.a.size()) b.resize(static_cast<size_t>(op.offset) + op.a.size());
        b.replace(static_cast<size_t>(op.offset), op.a.size(), op.a);
        break;
      }
      case 'R':
      case 'L':
        if (const auto it = names.find(op.a); it != names.end()) {
          names[op.b] = it->second;
          if (op.kind == 'R') names.erase(op.a);
        }
        break;
      case 'U': names.erase(op.a); break;
      default: break;
    }
  }
  Folder out;
  for (const auto& [name, ino] : names) out[name] = content[ino];
  return out;
}

bool decodes(const std::string& name, const Bytes& bytes, std::string& why) {
  if (name == "preferences.json") {
    const auto parsed = engine::PreferenceStore::parse(bytes);
    why = parsed.problem;
    return parsed.problem.empty() && parsed.dropped.empty();
  }
  const auto decoded = object_stream::decode({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
  why = decoded.error;
  return decoded.ok();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: crash_states INITIAL LOG WORK GAME\n";
    return 2;
  }
  const Folder initial = readFolder(argv[1]);
  const std::vector<Op> ops = readLog(argv[2]);
  const fs::path work = argv[3];
  const std::string game = argv[4];
  const size_t n = ops.size();

  // When each operation became durable: the next flush of its file, or of the folder.
  std::vector<size_t> durableAt(n, SIZE_MAX);
  for (size_t k = 0; k < n; ++k) {
    const char kind = ops[k].kind;
    for (size_t j = k + 1; j < n && durableAt[k] == SIZE_MAX; ++j) {
      if (kind == 'W' && ops[j].kind == 'S' && ops[j].ino == ops[k].ino) durableAt[k] = j;
      if ((kind == 'C' || kind == 'R' || kind == 'L' || kind == 'U') && ops[j].kind == 'D') durableAt[k] = j;
    }
  }
  // Every whole value each save file had: the old one (at -1) and what each rename onto it put there.
  std::map<std::string, std::vector<std::pair<long, Bytes>>> versions;
  for (const char* name : kSaves)
    if (initial.count(name)) versions[name].push_back({-1, initial.at(name)});
  {
    std::vector<bool> upTo(n, false);
    for (size_t k = 0; k < n; ++k) {
      upTo[k] = true;
      const bool save = std::find(std::begin(kSaves), std::end(kSaves), ops[k].b) != std::end(kSaves);
      if ((ops[k].kind == 'R' || ops[k].kind == 'L') && save) {
        const Folder now = replay(initial, ops, upTo);
        if (const auto it = now.find(ops[k].b); it != now.end()) versions[ops[k].b].push_back({static_cast<long>(k), it->second});
      }
    }
  }

  size_t built = 0, failures = 0;
  std::map<Folder, size_t> distinct;  // each state once, with a crash point that builds it
  for (size_t c = 0; c <= n; ++c) {
    std::vector<bool> durable(n, false);
    std::vector<size_t> rest;
    for (size_t k = 0; k < c; ++k) {
      durable[k] = durableAt[k] < c || ops[k].kind == 'S' || ops[k].kind == 'D';
      if (!durable[k]) rest.push_back(k);
    }
    for (const bool bytesOnly : {true, false}) {
      std::vector<bool> included = durable;
      for (size_t p = 0;; ++p) {
        const Folder state = replay(initial, ops, included);
        ++built;
        // Every save file is whole and no older than what was durable at the cut.
        for (const char* name : kSaves) {
          long lastDurable = initial.count(name) ? -1 : -2;
          for (size_t k = 0; k < c; ++k)
            if ((ops[k].kind == 'R' || ops[k].kind == 'L') && ops[k].b == name && durable[k]) lastDurable = static_cast<long>(k);
          const auto it = state.find(name);
          if (it == state.end()) {
            if (lastDurable != -2) {
              std::cerr << "crash_states: cut at " << c << ": " << name << " is gone\n";
              ++failures;
            }
            continue;
          }
          std::string why;
          bool known = false;
          for (const auto& [at, bytes] : versions[name])
            if (at >= lastDurable && at < static_cast<long>(c) && bytes == it->second) known = true;
          if (!decodes(name, it->second, why) || !known) {
            std::cerr << "crash_states: cut at " << c << ": " << name << (known ? " does not decode: " + why : " holds no value it had") << "\n";
            ++failures;
          }
        }
        distinct.emplace(state, c);
        // The next prefix: one more operation not yet durable (bytes only, or any).
        size_t taken = 0, k = 0;
        for (; k < rest.size(); ++k) {
          if (bytesOnly && ops[rest[k]].kind != 'W') continue;
          if (taken++ == p) break;
        }
        if (k >= rest.size()) break;
        included[rest[k]] = true;
      }
    }
  }

  // The game starts on each distinct state and finds nothing damaged.
  size_t started = 0;
  for (const auto& [state, c] : distinct) {
    const fs::path dir = work / ("state-" + std::to_string(started));
    fs::create_directories(dir);
    for (const auto& [name, bytes] : state) std::ofstream(dir / name, std::ios::binary) << bytes;
    const std::string command = "'" + game + "' --headless --scene SpaceBuilder --seconds 1 --seed 1 --data-dir '" + dir.string() +
                                "' >/dev/null 2>'" + (dir / "stderr").string() + "'";
    const int status = std::system(command.c_str());
    ++started;
    bool damaged = false;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().find(".damaged") != std::string::npos) damaged = true;
    if (status != 0 || damaged) {
      std::cerr << "crash_states: the game on the state of cut " << c << " (" << dir << ") "
                << (damaged ? "found a file damaged" : "failed with status " + std::to_string(status)) << "\n";
      ++failures;
      continue;
    }
    fs::remove_all(dir);
  }
  std::printf("crash states: %zu operations, %zu cuts, %zu states built, %zu distinct, %zu started; %s\n", n, n + 1, built,
              distinct.size(), started, failures ? "FAILED" : "every file decodes and holds its old or new value, none lost");
  return failures ? 1 : 0;
}
