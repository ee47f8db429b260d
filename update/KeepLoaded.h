#pragma once

namespace ostrel::update
{
// Keeps the loaded library (or program) that holds the given address in memory until the process
// ends, whoever unloads it: a thread that may still run its code after the host let go of it can
// then never find that code gone. Unloading such a library afterwards also runs none of its
// static destructors. Loads nothing. True when the file stays loaded (the program itself always
// does); false when the address is in no loaded file or the system would not keep it.
bool keepLoadedForever (const void* addressInside);

// keepLoadedForever() for the library this code is part of, done once per process: the first
// call keeps it loaded, later ones answer what the first did.
bool keepThisLibraryLoaded();
} // namespace ostrel::update
