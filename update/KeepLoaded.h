#pragma once

namespace ostrel::update
{
// Keeps the loaded library (or program) that holds the given address in memory until the process
// ends, whoever unloads it: a thread that may still run its code after the host let go of it can
// then never find that code gone. Unloading such a library afterwards also runs none of its
// static destructors. Loads nothing; does nothing when the address is in no loaded file.
void keepLoadedForever (const void* addressInside);
} // namespace ostrel::update
