// Counts the bytes this program holds through the C library's allocator, whoever asks for them
// (libjpeg, the C++ runtime, the textures' own code): each block by its usable size, from the
// moment it is handed out until it is freed. Built only into the peak test program, natively and
// without sanitizers (which bring allocators of their own).
#pragma once

#include <cstdint>

// The bytes held now.
int64_t HeldBytes();

// From now on the peak is counted anew, from the bytes held now.
void StartCountingPeak();

// The most bytes held at once since StartCountingPeak, beyond those held then.
int64_t PeakBytesSinceStart();
