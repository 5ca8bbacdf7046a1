// The stand-in's calls answer as Windows answers a call that cannot allocate: with their failure
// value. What the stand-in's own containers throw never unwinds through its caller, the plug-in
// least of all; the failure is remembered for the host (RanOutOfMemory).
#pragma once

namespace standin {

void NoteOutOfMemory();

template <typename Result, typename Body>
Result Guarded(Result failed, Body body) noexcept {
    try {
        return body();
    } catch (...) {
        NoteOutOfMemory();
        return failed;
    }
}

} // namespace standin
