#include "platform/IDataFolder.h"

bool IDataFolder::IsSafeName(const std::string& name) {
    std::string n = name;
    if (!n.empty() && n.front() == '/') n.erase(0, 1);  // the record names start with a slash
    if (n.empty() || n == "." || n == "..") return false;
    for (char c : n) {
        if (c == '/' || c == '\\' || c == '\0') return false;
    }
    return true;
}

std::string IDataFolder::SizeRefusal(uintmax_t size, size_t maxBytes) {
    return "the file holds " + std::to_string(size) + " bytes, more than the " +
           std::to_string(maxBytes) + " a read allows";
}
