#pragma once

#include <string_view>

// The library names the game's records are written with. Readers accept any library name;
// these are what the writer's callers put in so that files match the reference streams.
class NrbfLibrary {
public:
    // The game's own code library.
    static constexpr std::string_view kGame =
        "Crewroll, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    // The platform library, home of the generator-state type "RandomState".
    static constexpr std::string_view kPlatform =
        "CrewrollPlatform, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    // The system library; classes in it are written without a library record.
    static constexpr std::string_view kSystem =
        "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
};
