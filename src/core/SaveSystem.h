// The game's facade over the persistent store (platform::Store::Current()).
//
// Booleans are stored as the integers 1 and 0 and read as true only when the key holds exactly
// the integer 1. Boolean, integer and float writes save at once; SetString does not, and becomes
// durable at the next save (ApplyChanges or any other write that saves). With no current store
// every read yields its default and every write does nothing.
#pragma once

#include <string>
#include <string_view>

class SaveSystem {
  public:
    SaveSystem() = delete;

    static bool RequestBoolean(std::string_view name);
    static void SetBoolean(std::string_view name, bool value);
    static int RequestInteger(std::string_view name);
    static void SetInteger(std::string_view name, int value);
    static float RequestFloat(std::string_view name);
    static void SetFloat(std::string_view name, float value);
    static std::string RequestString(std::string_view name);
    static void SetString(std::string_view name, std::string_view value);
    static void ApplyChanges();
};
