// The objects a model file holds besides its geometry, counted from the file's bytes alone: a
// walk of its own over the chunks of particle emitters, ribbons, lights, attachments, event
// objects, collision shapes and cameras. It runs on files the reader refused, so it trusts no
// size: every read is checked against the bytes, the work is linear in them, and nothing is
// allocated.
#pragma once

#include <cstdint>

namespace tarnvel {

enum class ObjectKind {
    ParticleEmitter, // "PREM" and "PRE2"
    Ribbon,          // "RIBB"
    Light,           // "LITE"
    Attachment,      // "ATCH"
    EventObject,     // "EVTS"
    CollisionShape,  // "CLID"
    Camera,          // "CAMS"
};
constexpr int kObjectKinds = 7;

struct ObjectTally {
    // Objects walked whole, per kind.
    uint64_t walked[kObjectKinds];
    // Whether a chunk of the kind holds bytes that could not be walked as its objects (an object
    // that does not fit, a layout the walk does not know, a chunk cut by the end of the file).
    bool unwalked[kObjectKinds];
};

ObjectTally CountObjects(const uint8_t* bytes, uint64_t size);

} // namespace tarnvel
