#pragma once
// The one by-name cache of each content kind that loads outside Resources (textures, sprites,
// atlases, materials, fonts, audio clips): it forgets everything when Resources changes folders.
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/data/Resources.h"

namespace Engine {

template <class T> class ContentCache {
public:
    std::unordered_map<std::string, std::shared_ptr<T>>& Get() {
        if (_generation != Resources::Generation()) {
            _items.clear();
            _generation = Resources::Generation();
        }
        return _items;
    }
    void Clear() { _items.clear(); }

private:
    std::unordered_map<std::string, std::shared_ptr<T>> _items;
    unsigned _generation = 0;
};

} // namespace Engine
