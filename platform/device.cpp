/*
 * Passes vibration and web addresses to a replaceable backend. openUrl first runs isWebAddress,
 * which splits the address into scheme, host and port and tests each with the local helpers; the
 * backend then gets the whole string unchanged. findProgram stands apart and uses none of the
 * service's state.
 */
#include "platform/device.h"

#include <algorithm>
#include <cctype>

#include <unistd.h>

#include "engine/log.h"
#include "engine/printable.h"

namespace engine {

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool isAsciiAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Dot-separated labels of letters, digits and inner hyphens (this also covers IPv4).
bool isHostName(std::string_view host) {
  if (host.empty() || host.size() > 253) return false;
  size_t start = 0;
  // The <= gives a trailing dot one more round with an empty label, so "a." is refused while "a.b"
  // ends after two labels.
  while (start <= host.size()) {
    const size_t dot = std::min(host.find('.', start), host.size());
    const std::string_view label = host.substr(start, dot - start);
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    for (char c : label)
      if (!isAsciiAlnum(c) && c != '-') return false;
    start = dot + 1;
  }
  return true;
}

// "[...]" holding hexadecimal digits, colons and dots.
bool isIpLiteral(std::string_view host) {
  // The shortest form that passes has four characters, "[::]".
  if (host.size() < 4 || host.front() != '[' || host.back() != ']') return false;
  for (char c : host.substr(1, host.size() - 2))
    if (!isHexDigit(c) && c != ':' && c != '.') return false;
  return true;
}

bool isPort(std::string_view port) {
  // Five digits at most keep the value within 99999, so the sum below cannot overflow.
  if (port.empty() || port.size() > 5) return false;
  int value = 0;
  for (char c : port) {
    if (!isDigit(c)) return false;
    value = value * 10 + (c - '0');
  }
  return value >= 1 && value <= 65535;
}

}  // namespace

bool isWebAddress(std::string_view url) {
  for (char c : url) {
    // Unsigned, because a signed char above 0x7F would be negative and count as a control
    // character. Such bytes pass here, but isHostName refuses them in the host.
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F) return false;
  }
  const size_t colon = url.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view scheme = url.substr(0, colon);
  if (!equalsIgnoringCase(scheme, "http") && !equalsIgnoringCase(scheme, "https")) return false;
  // colon + 1 is at most the length, so substr cannot throw; a match proves two more characters,
  // which makes colon + 3 valid below.
  if (url.substr(colon + 1, 2) != "//") return false;
  const std::string_view rest = url.substr(colon + 3);
  const std::string_view authority = rest.substr(0, std::min(rest.find_first_of("/?#"), rest.size()));
  // No user part: "https://store.example@elsewhere" would open elsewhere.
  if (authority.find('@') != std::string_view::npos) return false;
  std::string_view host = authority;
  std::string_view port;
  // Tells a colon with nothing after it, which is refused, from an address without a port.
  bool hasPort = false;
  const size_t portColon = authority.rfind(':');
  // A last colon with a bracket after it belongs to the IP literal: "[::]" stays whole, while
  // "[::]:80" splits into "[::]" and "80".
  if (portColon != std::string_view::npos && authority.find(']', portColon) == std::string_view::npos) {
    host = authority.substr(0, portColon);
    port = authority.substr(portColon + 1);
    hasPort = true;
  }
  if (hasPort && !isPort(port)) return false;
  return isHostName(host) || isIpLiteral(host);
}

std::optional<std::filesystem::path> findProgram(std::string_view program, std::string_view searchPath) {
  // A slash is refused because joining an absolute name would drop the folder, and a relative one
  // could lead out of it.
  if (program.empty() || program.find('/') != std::string_view::npos) return std::nullopt;
  size_t start = 0;
  while (start <= searchPath.size()) {
    const size_t colon = std::min(searchPath.find(':', start), searchPath.size());
    const std::string_view folder = searchPath.substr(start, colon - start);
    // Moved on before the empty check, or an empty entry would repeat forever.
    start = colon + 1;
    if (folder.empty()) continue;
    const std::filesystem::path candidate = std::filesystem::path(folder) / program;
    std::error_code error;
    // Folders can carry the execute bit too, so access alone is not enough. The error code keeps a
    // failed lookup from throwing, and the search goes on.
    if (std::filesystem::is_regular_file(candidate, error) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

// ---- recording backend ----

void RecordingDeviceBackend::vibrate() { pulses_.push_back({engine_.time().time(), engine_.time().unscaledTime()}); }

bool RecordingDeviceBackend::openUrl(const std::string& url) {
  urls_.push_back(url);
  return true;
}

// ---- service ----

Device::Device(Engine& engine) : Service(engine) { setBackend(nullptr); }

void Device::setBackend(std::unique_ptr<DeviceBackend> backend) {
  // Keeps backend_ from ever being null, which vibrate and openUrl rely on when they call through
  // it unchecked.
  backend_ = backend ? std::move(backend) : std::make_unique<RecordingDeviceBackend>(engine());
}

RecordingDeviceBackend* Device::recording() { return dynamic_cast<RecordingDeviceBackend*>(backend_.get()); }

void Device::vibrate() { backend_->vibrate(); }

bool Device::openUrl(std::string_view url) {
  if (!isWebAddress(url)) {
    log::warning("Refused to open \"" + printable(url) + "\": only http and https addresses are opened");
    return false;
  }
  return backend_->openUrl(std::string(url));
}

}  // namespace engine
