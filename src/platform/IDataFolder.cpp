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
