#include "engine/preferences.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/files.h"
#include "engine/log.h"

namespace engine {

using nlohmann::json;

namespace {

// One entry as the file holds it ({"int": 3}, {"float": 0.5} or {"string": "x"}), or why it is no value.
std::variant<PreferenceStore::Value, std::string> entryValue(const json& entry) {
  if (!entry.is_object() || entry.size() != 1) return std::string("not one typed value");
  // The object's own iterator: a key read through items() would outlive its temporary proxy.
  const auto only = entry.begin();
  const std::string type = only.key();
  const json& v = only.value();
  if (type == "int") {
    if (!v.is_number_integer()) return std::string("\"int\" without a whole number");
    if (v.is_number_unsigned() ? v.get<uint64_t>() > uint64_t{INT32_MAX}
                               : (v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX))
      return std::string("a whole number beyond 32 bits");
    return PreferenceStore::Value{static_cast<int32_t>(v.get<int64_t>())};
  }
  if (type == "float") {
    if (!v.is_number()) return std::string("\"float\" without a number");
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return std::string("a number beyond a float");
    return PreferenceStore::Value{static_cast<float>(d)};
  }
  if (type == "string") {
    if (!v.is_string()) return std::string("\"string\" without text");
    return PreferenceStore::Value{v.get<std::string>()};
  }
  return "an unknown type \"" + type + "\"";
}

json entryJson(const PreferenceStore::Value& value) {
  if (auto* i = std::get_if<int32_t>(&value)) return {{"int", *i}};
  if (auto* f = std::get_if<float>(&value)) return {{"float", *f}};
  return {{"string", std::get<std::string>(value)}};
}

// Finds every entry `"KEY": {"TYPE": VALUE}` in a text whatever its layout (one line or many,
// with or without the file's wrapper, cut off or broken between entries), reading JSON strings,
// numbers and words, and NaN and Infinity too (which are then refused as values, one by one).
class EntryScanner {
 public:
  explicit EntryScanner(std::string_view text) : t_(text) {}

  // Calls take(key, entry) for each entry, in order; returns how many there were.
  template <class Take>
  size_t scan(Take&& take) {
    size_t found = 0;
    while ((p_ = t_.find('"', p_)) != std::string_view::npos) {
      const size_t at = p_;
      std::string key;
      if (!string(key)) {
        p_ = at + 1;
        continue;
      }
      const size_t afterKey = p_;
      json entry;
      if (key != "values" && key != "version" && entry_(entry)) {
        take(key, entry);
        ++found;
      } else {
        p_ = afterKey;  // the key was some other string: look on after it
      }
    }
    return found;
  }

 private:
  void space() {
    while (p_ < t_.size() && std::isspace(static_cast<unsigned char>(t_[p_]))) ++p_;
  }
  bool take(char c) {
    space();
    if (p_ >= t_.size() || t_[p_] != c) return false;
    ++p_;
    return true;
  }
  // A JSON string at p_, escapes and all.
  bool string(std::string& out) {
    space();
    if (p_ >= t_.size() || t_[p_] != '"') return false;
    size_t q = p_ + 1;
    while (q < t_.size() && t_[q] != '"') q += t_[q] == '\\' ? 2 : 1;
    if (q >= t_.size()) return false;
    const json s = json::parse(t_.substr(p_, q + 1 - p_), nullptr, /*allow_exceptions=*/false);
    if (!s.is_string()) return false;
    out = s.get<std::string>();
    p_ = q + 1;
    return true;
  }
  // A string, or a number or word as far as it goes.
  bool value(json& out) {
    space();
    if (p_ < t_.size() && t_[p_] == '"') {
      std::string s;
      if (!string(s)) return false;
      out = std::move(s);
      return true;
    }
    size_t q = p_;
    while (q < t_.size() && (std::isalnum(static_cast<unsigned char>(t_[q])) || std::strchr("+-.", t_[q]))) ++q;
    std::string word(t_.substr(p_, q - p_));
    if (word.empty()) return false;
    p_ = q;
    const bool negative = word.front() == '-';
    const std::string_view bare = std::string_view(word).substr(negative || word.front() == '+' ? 1 : 0);
    if (bare == "NaN" || bare == "nan") {
      out = std::numeric_limits<double>::quiet_NaN();
    } else if (bare == "Infinity" || bare == "inf") {
      out = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    } else {
      out = json::parse(word, nullptr, /*allow_exceptions=*/false);
      if (out.is_discarded()) out = word;  // kept as a word, which no type takes
    }
    return true;
  }
  // `: {"TYPE": VALUE}` after a key.
  bool entry_(json& out) {
    std::string type;
    json v;
    if (!take(':') || !take('{') || !string(type) || !take(':') || !value(v) || !take('}')) return false;
    out = json::object({{type, std::move(v)}});
    return true;
  }

  std::string_view t_;
  size_t p_ = 0;
};

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path file) : file_(std::move(file)) {
  try {
    load();
  } catch (const std::exception& e) {  // nothing in a file may stop the game from starting
    values_.clear();
    log::warning("preferences: " + file_.string() + " could not be read (" + e.what() + "); starting with defaults");
  }
}

void PreferenceStore::routeKeys(PreferenceStore* shared, std::set<std::string, std::less<>> keys) {
  shared_ = shared == this ? nullptr : shared;
  routed_ = shared_ ? std::move(keys) : std::set<std::string, std::less<>>{};
}

PreferenceStore& PreferenceStore::storeOf(std::string_view key) {
  return shared_ && routed_.count(key) ? *shared_ : *this;
}

const PreferenceStore& PreferenceStore::storeOf(std::string_view key) const {
  return shared_ && routed_.count(key) ? *shared_ : *this;
}

int32_t PreferenceStore::getInt(const std::string& key, int32_t fallback) const {
  if (&storeOf(key) != this) return storeOf(key).getInt(key, fallback);
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* v = std::get_if<int32_t>(&it->second)) return *v;
  return fallback;
}

float PreferenceStore::getFloat(const std::string& key, float fallback) const {
  if (&storeOf(key) != this) return storeOf(key).getFloat(key, fallback);
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* v = std::get_if<float>(&it->second)) return *v;
  return fallback;
}

std::string PreferenceStore::getString(const std::string& key, const std::string& fallback) const {
  if (&storeOf(key) != this) return storeOf(key).getString(key, fallback);
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  return fallback;
}

bool PreferenceStore::hasKey(const std::string& key) const {
  const PreferenceStore& store = storeOf(key);
  return store.values_.count(key) != 0;
}

void PreferenceStore::set(const std::string& key, Value value) {
  if (&storeOf(key) != this) return storeOf(key).set(key, std::move(value));
  auto it = values_.find(key);
  if (it != values_.end() && it->second == value) return;
  values_[key] = std::move(value);
  dirty_ = true;
}

void PreferenceStore::deleteKey(const std::string& key) {
  if (&storeOf(key) != this) return storeOf(key).deleteKey(key);
  if (values_.erase(key)) dirty_ = true;
}

void PreferenceStore::deleteAll() {
  if (!values_.empty()) dirty_ = true;
  values_.clear();
}

void PreferenceStore::setRule(const std::string& key, Rule rule, std::string what) {
  if (&storeOf(key) != this) return storeOf(key).setRule(key, std::move(rule), std::move(what));
  const auto it = values_.find(key);
  if (it != values_.end() && !rule(it->second)) {
    log::warning("preferences: \"" + key + "\" is not " + what + "; it counts as absent");
    values_.erase(it);
    dirty_ = true;
    // The value came from the file, which the next write replaces: what it held is kept aside first.
    if (fileAsLoaded_) keepAside("had a value its rule refuses");
  }
  rules_[key] = KeyRule{std::move(rule), std::move(what)};
}

bool PreferenceStore::flush() {
  const bool sharedWritten = !shared_ || shared_->flush();
  if (!dirty_ || file_.empty()) return sharedWritten;
  retryAt_ = 0;
  return write() && sharedWritten;
}

bool PreferenceStore::flushWhenDue(double now) {
  const bool sharedWritten = !shared_ || shared_->flushWhenDue(now);
  if (!dirty_ || file_.empty()) return sharedWritten;
  if (failing_ && now < retryAt_) return false;
  const bool written = write();
  if (!written) {
    retryAt_ = now + retryPause_;
    retryPause_ = std::min(retryPause_ * 2, kLongestRetry);
  }
  return written && sharedWritten;
}

bool PreferenceStore::write() {
  std::string error;
  bool written = false;
  if (keepFile_) {
    error = "the file there could not be read or kept aside, so it is not replaced";
  } else {
    std::vector<std::string> skipped;
    const std::string text = format(values_, &skipped);
    for (const std::string& key : skipped) log::warning("preferences: \"" + key + "\" holds text that is not UTF-8 and is not saved");
    written = writeFileAtomically(file_, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, &error);
  }
  if (!written) {
    if (!failing_) log::error("preferences: could not save (" + error + "); will try again");
    failing_ = true;
    ++failedAttempts_;
    return false;
  }
  if (failing_) log::info("preferences: saved again");
  failing_ = false;
  fileAsLoaded_ = false;
  failedAttempts_ = 0;
  retryPause_ = kFirstRetry;
  dirty_ = false;
  return true;
}

std::string PreferenceStore::format(const std::map<std::string, Value>& values, std::vector<std::string>* skipped) {
  // One entry a line, so that a file damaged in one place still gives up every other entry.
  std::string text = "{\"version\": 1, \"values\": {";
  bool first = true;
  for (const auto& [key, value] : values) {
    std::string line;
    try {
      line = json(key).dump() + ": " + entryJson(value).dump();
    } catch (const json::exception&) {
      if (skipped) skipped->push_back(json(key).dump(-1, ' ', false, json::error_handler_t::replace));
      continue;
    }
    text += (first ? "\n" : ",\n") + line;
    first = false;
  }
  return text + "\n}}\n";
}

PreferenceStore::Parsed PreferenceStore::parse(std::string_view text) {
  Parsed out;
  const auto take = [&](const std::string& key, const json& entry) {
    auto value = entryValue(entry);
    if (auto* why = std::get_if<std::string>(&value)) {
      out.dropped.push_back("\"" + json(key).dump(-1, ' ', false, json::error_handler_t::replace) + "\" (" + *why + ")");
      return;
    }
    out.values[key] = std::move(std::get<Value>(value));
  };
  const json doc = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (!doc.is_discarded() && doc.is_object()) {
    // The file as the store writes it, or entries written by hand with no wrapper around them.
    const bool wrapped = doc.contains("values") && doc["values"].is_object();
    for (const auto& [key, entry] : (wrapped ? doc["values"] : doc).items())
      if (wrapped || key != "version") take(key, entry);
    if (wrapped || !out.values.empty() || doc.empty()) return out;
  }
  // Not JSON as a whole (one NaN, one broken byte, a cut): every entry in it still counts.
  const size_t salvaged = EntryScanner(text).scan(take);
  out.problem = salvaged ? "damaged; " + std::to_string(out.values.size()) + " entries kept" : "not a preferences file";
  return out;
}

void PreferenceStore::load() {
  std::error_code ec;
  if (file_.empty() || std::filesystem::symlink_status(file_, ec).type() == std::filesystem::file_type::not_found) return;
  Parsed parsed;
  std::string error;
  ReadFailure why = ReadFailure::None;
  bool cut = false;
  if (const auto bytes = readFileStart(file_, kFileLimit, cut, &error, &why)) {
    fileAsLoaded_ = true;
    parsed = parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    // A file over the cap gives up the entries within it.
    if (cut) parsed.problem = "larger than " + std::to_string(kFileLimit >> 20) + " MB; " +
                              std::to_string(parsed.values.size()) + " entries within it kept";
  } else if (why == ReadFailure::Unreadable) {
    // A read error says nothing of what the file holds: it stays as it is for this run.
    keepFile_ = true;
    log::warning("preferences: " + file_.string() + " could not be read (" + error +
                 "); starting with defaults, and the file is not replaced until the game starts again");
    return;
  } else {
    parsed.problem = error;
  }
  for (auto it = parsed.values.begin(); it != parsed.values.end();) {
    const auto rule = rules_.find(it->first);
    if (rule != rules_.end() && !rule->second.rule(it->second)) {
      parsed.dropped.push_back("\"" + it->first + "\" (not " + rule->second.what + ")");
      it = parsed.values.erase(it);
    } else {
      ++it;
    }
  }
  for (const std::string& d : parsed.dropped) log::warning("preferences: dropped " + d);
  values_ = std::move(parsed.values);
  const std::string& problem = parsed.problem;
  if (problem.empty() && parsed.dropped.empty()) return;
  // The file is mended at the next write; what it held first is kept aside.
  dirty_ = true;
  keepAside((problem.empty() ? "had bad entries" : "could not be read (" + problem + ")") +
            (values_.empty() ? "; starting with defaults" : "; the good entries are kept"));
}

void PreferenceStore::keepAside(const std::string& what) {
  std::string copyError;
  const auto copy = keepDamagedCopy(file_, &copyError);
  if (!copy) keepFile_ = true;
  log::warning("preferences: " + file_.string() + " " + what +
               (copy ? ", the old file is kept as " + copy->string()
                     : ", and it cannot be kept aside (" + copyError + "), so it is not replaced"));
}

}  // namespace engine
