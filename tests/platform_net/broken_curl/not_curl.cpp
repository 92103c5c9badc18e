// A library named libcurl.so.4 with none of libcurl's functions: what the client meets when the
// libcurl found on the system is not one it can use.
extern "C" int spacegame_not_curl() { return 0; }
