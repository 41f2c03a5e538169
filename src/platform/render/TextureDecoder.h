#pragma once
// Pictures read ahead of their use: one worker thread, started by the first picture asked for,
// reads and decodes each PNG and works out what only its pixels tell (Texture::Decode). The
// textures are made, cached and uploaded on the game's thread: Take hands over finished ones, and
// Texture::Load asking for a name takes its picture (waiting if the worker has it in hand), so a
// picture is never decoded into two textures. The worker logs nothing: a missing or broken
// picture is reported by the load that needs it. It is joined at a session's reset and at exit.
#include <memory>
#include <optional>
#include <string>

#include "platform/render/Texture.h"

namespace Engine {

class TextureDecoder {
public:
    // Queues the picture of a sprite by name; nothing when it is cached or already queued, or
    // when the name leaves the art folder.
    static void Queue(const std::string& p_name);
    // One finished picture, taken into Texture's name cache; nullptr when none is ready (broken,
    // missing and outdated ones are dropped on the way).
    static std::shared_ptr<Texture> Take();
    // For Texture::Load, before it reads p_path: the picture of that name decoded ahead, waited
    // for when the worker has it in hand. Nothing when it was never queued or is outdated; a
    // queued one not yet started is taken off the queue, for the caller to read itself.
    static std::optional<Texture::Decoded> Claim(const std::string& p_name,
                                                 const std::string& p_path);
    // Pictures queued, in hand, or finished and not taken: of this name, or any.
    static bool Has(const std::string& p_name);
    static bool Busy();
    // Until every queued picture is finished.
    static void Wait();
    // Forgets the pictures not started yet.
    static void Cancel();
    // Forgets every picture not taken: the files may have changed (Texture::ClearCache).
    static void Forget();
    // Forgets everything and joins the worker; the next picture queued starts it again.
    static void Stop();
};

} // namespace Engine
