#include "platform/render/TextureDecoder.h"

#include <SDL2/SDL_image.h>
#include <SDL2/SDL_thread.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/data/Resources.h"
#include "platform/runtime/SessionReset.h"

namespace Engine {

namespace {

// A picture is current while the content folder and the texture cache it was queued under are.
struct Stamp {
    unsigned content = 0;
    unsigned forgets = 0;
    bool operator==(const Stamp&) const = default;
};

struct Job {
    std::string name;
    std::string path;
    Stamp stamp;
};

struct Finished {
    Job job;
    Texture::Decoded picture;
};

class Worker {
public:
    ~Worker() { Stop(); }

    // Everything below runs on the game's thread, except Run.
    Stamp Current() const { return {Resources::Generation(), _forgets}; }

    bool Has(const std::string& p_name) const {
        auto named = [&](const auto& p_item) { return NameOf(p_item) == p_name; };
        return (_inHand && _inHand->name == p_name) ||
               std::any_of(_queued.begin(), _queued.end(), named) ||
               std::any_of(_finished.begin(), _finished.end(), named);
    }

    void Queue(Job p_job) {
        std::unique_lock lock(_mutex);
        if (Has(p_job.name))
            return;
        _queued.push_back(std::move(p_job));
        if (!_thread.joinable()) {
            // The decoder's set-up happens here, once, rather than inside the worker's first load.
            IMG_Init(IMG_INIT_PNG);
            _thread = std::thread([this] { Run(); });
        }
        lock.unlock();
        _wake.notify_one();
    }

    std::optional<Finished> TakeFinished() {
        std::lock_guard lock(_mutex);
        while (!_finished.empty()) {
            Finished item = std::move(_finished.front());
            _finished.pop_front();
            if (item.job.stamp == Current() && item.picture.pixels)
                return item;
        }
        return std::nullopt;
    }

    std::optional<Texture::Decoded> Claim(const std::string& p_name, const std::string& p_path) {
        std::unique_lock lock(_mutex);
        auto queued = std::find_if(_queued.begin(), _queued.end(),
                                   [&](const Job& p_job) { return p_job.name == p_name; });
        if (queued != _queued.end()) {
            _queued.erase(queued);
            return std::nullopt;
        }
        _done.wait(lock, [&] { return !_inHand || _inHand->name != p_name; });
        auto found = std::find_if(_finished.begin(), _finished.end(), [&](const Finished& p_item) {
            return p_item.job.name == p_name;
        });
        if (found == _finished.end())
            return std::nullopt;
        Finished item = std::move(*found);
        _finished.erase(found);
        if (item.job.stamp != Current() || item.job.path != p_path)
            return std::nullopt;
        return std::move(item.picture);
    }

    bool Holds(const std::string& p_name) {
        std::lock_guard lock(_mutex);
        return Has(p_name);
    }

    bool Busy() {
        std::lock_guard lock(_mutex);
        return _inHand || !_queued.empty() || !_finished.empty();
    }

    void Wait() {
        std::unique_lock lock(_mutex);
        _done.wait(lock, [&] { return !_inHand && _queued.empty(); });
    }

    void Cancel() {
        std::lock_guard lock(_mutex);
        _queued.clear();
    }

    void Forget() {
        std::deque<Finished> dropped;
        std::lock_guard lock(_mutex);
        _queued.clear();
        dropped.swap(_finished);
        // The picture in hand is dropped when it is taken: its stamp is no longer current.
        ++_forgets;
    }

    void Stop() {
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
            _queued.clear();
        }
        _wake.notify_all();
        if (_thread.joinable())
            _thread.join();
        std::lock_guard lock(_mutex);
        _finished.clear();
        _stopping = false;
    }

private:
    static const std::string& NameOf(const Job& p_job) { return p_job.name; }
    static const std::string& NameOf(const Finished& p_item) { return p_item.job.name; }

    void Run() {
        DecodeUntilStopped();
        // SDL keeps an error text for each thread that had one (a broken picture's); a thread
        // SDL did not start frees it itself.
        SDL_TLSCleanup();
    }

    void DecodeUntilStopped() {
        std::unique_lock lock(_mutex);
        for (;;) {
            _wake.wait(lock, [&] { return _stopping || !_queued.empty(); });
            if (_stopping)
                return;
            _inHand = std::move(_queued.front());
            _queued.pop_front();
            lock.unlock();
            Texture::Decoded picture;
            try {
                picture = Texture::Decode(_inHand->path);
            } catch (const std::exception&) {
                // Out of memory for one picture: the load that needs it tries again and reports.
            }
            lock.lock();
            _finished.push_back({std::move(*_inHand), std::move(picture)});
            _inHand.reset();
            _done.notify_all();
        }
    }

    std::mutex _mutex;
    std::condition_variable _wake; // a picture queued, or stop
    std::condition_variable _done; // a picture finished
    std::deque<Job> _queued;
    std::optional<Job> _inHand; // read only by the worker while it decodes
    std::deque<Finished> _finished;
    std::thread _thread;
    bool _stopping = false;
    unsigned _forgets = 0;
};

Worker& W() {
    static Worker worker;
    return worker;
}

} // namespace

void TextureDecoder::Queue(const std::string& p_name) {
    if (!IsSafeContentName(p_name) || Texture::IsCached(p_name))
        return;
    W().Queue({p_name, Texture::PicturePath(p_name), W().Current()});
}

std::shared_ptr<Texture> TextureDecoder::Take() {
    while (auto item = W().TakeFinished())
        if (auto texture = Texture::Adopt(item->job.name, std::move(item->picture)))
            return texture;
    return nullptr;
}

std::optional<Texture::Decoded> TextureDecoder::Claim(const std::string& p_name,
                                                      const std::string& p_path) {
    return W().Claim(p_name, p_path);
}

bool TextureDecoder::Has(const std::string& p_name) {
    return W().Holds(p_name);
}

bool TextureDecoder::Busy() {
    return W().Busy();
}

void TextureDecoder::Wait() {
    W().Wait();
}

void TextureDecoder::Cancel() {
    W().Cancel();
}

void TextureDecoder::Forget() {
    W().Forget();
}

void TextureDecoder::Stop() {
    W().Stop();
}

// A new session reads its pictures afresh, with no worker left from the last one.
ENGINE_SESSION_RESET(TextureDecoder) {
    TextureDecoder::Stop();
}

} // namespace Engine
