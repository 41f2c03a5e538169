#pragma once
// Reads ahead, a little each frame, what the next scene will build from: its templates (parsed
// and kept), the assets, pictures (decoded on a worker thread, then handed to the renderer) and
// materials they name, so the frame that builds the scene finds them in the caches instead of on
// disk. Started while the
// splash or the fade before a scene switch is showing; nothing a player sees changes, only when
// the files are read.
#include <string>

namespace Tavvik {

class ScenePreload {
public:
    // Queues the scene's file; what it names is found step by step. A scene that does not exist
    // queues nothing (its load reports it).
    static void Begin(const std::string& p_sceneName);
    // One frame's share: names looked up, files read and decoded pictures uploaded for a few
    // milliseconds. Does nothing when nothing is queued or decoded.
    static void Step();
    // Everything still queued, at once (waiting for the pictures being decoded).
    static void Finish();
    // Forgets the queue (the scene is being built now: it reads the rest itself, and takes the
    // pictures already decoded or in hand).
    static void Cancel();
    static bool Busy();
    // Files read ahead since the process started (templates, assets, pictures, materials).
    static int FilesRead();
};

} // namespace Tavvik
