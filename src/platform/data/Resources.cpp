/*
 * Finds content files by name under up to three root folders, parses them, and keeps the parsed
 * JSON, the assets built from it and plain texts in one shared state. An asset request goes from
 * its name to a file, to cached JSON, to the class named by its "type" key, whose registered
 * fields are then filled in. Fields that name other assets can come back in here, so names still
 * being loaded are tracked. Callers get pointers and references into the caches, which hold until
 * UnloadAll; changing a root folder unloads everything too.
 */
#include "platform/data/Resources.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/runtime/Log.h"
#include "platform/runtime/SessionReset.h"

#ifndef TAVVIK_CONTENT_DIR
// The build may define these folders itself. The fallbacks are relative paths, so they depend on
// the working directory of the process.
#define TAVVIK_CONTENT_DIR "content"
#endif
#ifndef TAVVIK_GENERATED_DIR
#define TAVVIK_GENERATED_DIR "generated"
#endif

namespace fs = std::filesystem;

namespace Engine {

namespace {

const char* const kUnsafeName =
    "expected a name inside the content folder (absolute paths and \"..\" are refused)";

// The caches are keyed by name alone, not by root folder, so an entry is only right for the roots
// it was loaded under. References to map entries survive later insertions, which lets nested loads
// add entries while an outer load still reads its own JSON.
struct State {
    fs::path contentRoot = TAVVIK_CONTENT_DIR;
    fs::path generatedRoot = TAVVIK_GENERATED_DIR;
    fs::path overlayRoot; // searched after the content folder; empty: none
    std::map<std::string, Json> json;
    std::map<std::string, std::unique_ptr<Object>> assets;
    std::map<std::string, std::unique_ptr<TextAsset>> texts;
    std::set<std::string> loadingAssets; // guards against assets that refer back to themselves
    unsigned generation = 1;
};

// Built on first use, so a call from another source file's static initialiser still finds the
// state ready.
State& S() {
    static State state;
    return state;
}

// Is p inside root once symbolic links and "." are resolved?
bool Inside(const fs::path& p_root, const fs::path& p_path) {
    std::error_code ec;
    fs::path root = fs::weakly_canonical(p_root, ec);
    if (ec)
        return false;
    fs::path full = fs::weakly_canonical(p_path, ec);
    if (ec)
        return false;
    // Compares whole path components rather than text, so /data/content2 does not count as inside
    // /data/content. A path that cannot be resolved was already counted as outside.
    auto r = root.begin(), f = full.begin();
    for (; r != root.end(); ++r, ++f) {
        if (r->empty())
            continue; // trailing separator
        if (f == full.end() || *r != *f)
            return false;
    }
    return true;
}

// "[json.exception.parse_error.101] parse error at line 3, column 5: ..." -> "line 3, column 5:
// ..."
std::string TidyParseError(const std::string& p_what) {
    // Text that does not have the expected shape passes through unchanged. Errors other than
    // syntax errors lose only the bracketed tag.
    std::string text = p_what;
    auto bracket = text.find("] ");
    if (text.rfind("[json.exception", 0) == 0 && bracket != std::string::npos)
        text = text.substr(bracket + 2);
    const std::string prefix = "parse error at ";
    if (text.rfind(prefix, 0) == 0)
        text = text.substr(prefix.size());
    return text;
}

// Where the parser is, kept from its events so that an error can name the JSON path.
class ParsePath {
public:
    // Called for each parser event; returning true keeps the value in the result. The frames
    // mirror the containers that are open at that moment, so their number is the nesting depth.
    bool Step(int p_depth, Json::parse_event_t p_event, const Json& p_parsed,
              const std::string& p_file) {
        using Event = Json::parse_event_t;
        switch (p_event) {
        case Event::object_start:
        case Event::array_start:
            // Tested before the push, so exactly MaxJsonDepth open containers are allowed and the
            // next one is refused.
            if (_frames.size() >= Resources::MaxJsonDepth)
                throw ContentError(p_file, Pointer(),
                                   "expected at most " + std::to_string(Resources::MaxJsonDepth) +
                                       " levels of nesting");
            _frames.push_back({p_event == Event::array_start, 0, {}});
            break;
        case Event::key:
            if (!_frames.empty() && p_parsed.is_string())
                _frames.back().key = p_parsed.get<std::string>();
            break;
        case Event::object_end:
        case Event::array_end:
            if (!_frames.empty())
                _frames.pop_back();
            // The container that just closed was itself a value of its parent, so the parent's
            // index moves only after the pop. For {"a":[1,{"b":2}]}, the 1 moves the index from 0
            // to 1, and the inner value is then named /a/1/b.
            Advance();
            break;
        case Event::value:
            Advance();
            break;
        }
        (void)p_depth;
        return true;
    }
    // The JSON pointer of the value being read.
    std::string Pointer() const {
        std::string out;
        for (const Frame& f : _frames) {
            out += "/";
            if (f.array) {
                out += std::to_string(f.index);
                continue;
            }
            // JSON pointers use "/" as separator and "~" as escape, so a key a/b is written a~1b
            // and a key a~b is written a~0b.
            for (char ch : f.key)
                out += ch == '~' ? "~0" : ch == '/' ? "~1" : std::string(1, ch);
        }
        return out;
    }

private:
    // An array frame uses index and an object frame uses key; the other member keeps its default.
    struct Frame {
        bool array = false;
        std::size_t index = 0;
        std::string key;
    };
    // Does nothing inside an object, where the next key event replaces the name, or at the top
    // level, where no frame is left.
    void Advance() {
        if (!_frames.empty() && _frames.back().array)
            ++_frames.back().index;
    }
    std::vector<Frame> _frames;
};

void RequireSafe(const std::string& p_name) {
    if (!Resources::IsSafeName(p_name))
        throw ContentError(p_name, "", kUnsafeName);
}

} // namespace

// Unloads first, because cached names would otherwise keep answering with files from the old
// folder. Pointers and references handed out earlier are dangling afterwards.
void Resources::SetContentRoot(const fs::path& p_root) {
    UnloadAll();
    S().contentRoot = p_root;
}
const fs::path& Resources::ContentRoot() {
    return S().contentRoot;
}
void Resources::SetGeneratedRoot(const fs::path& p_root) {
    UnloadAll();
    S().generatedRoot = p_root;
}
const fs::path& Resources::GeneratedRoot() {
    return S().generatedRoot;
}
void Resources::SetOverlayRoot(const fs::path& p_root) {
    UnloadAll();
    S().overlayRoot = p_root;
}
const fs::path& Resources::OverlayRoot() {
    return S().overlayRoot;
}

// Judges the text only and never touches the disk; links that lead out of a root are caught by
// Inside when the file is looked up.
bool Resources::IsSafeName(const std::string& p_name) {
    if (p_name.empty() || p_name.find('\0') != std::string::npos)
        return false;
    // Refused on every platform, since Windows reads a backslash as a separator and a colon as
    // part of a drive name.
    if (p_name.find('\\') != std::string::npos || p_name.find(':') != std::string::npos)
        return false;
    if (p_name.front() == '/' || p_name.front() == '~')
        return false;
    std::string_view rest = p_name;
    while (true) {
        auto slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        // Only a whole part equal to ".." is refused: "a/../b" fails, while "a..b" passes.
        if (part == "..")
            return false;
        if (slash == std::string_view::npos)
            break;
        rest = rest.substr(slash + 1);
    }
    return true;
}

// The first root that has the file wins: content, then overlay, then generated. An unsafe name
// throws instead of giving nullopt, and the disk is asked again on every call.
std::optional<fs::path> Resources::Find(const std::string& p_name) {
    RequireSafe(p_name);
    for (const fs::path* root : {&S().contentRoot, &S().overlayRoot, &S().generatedRoot}) {
        if (root->empty())
            continue;
        fs::path p = *root / p_name;
        std::error_code ec;
        if (fs::is_regular_file(p, ec) && Inside(*root, p))
            return p;
    }
    return std::nullopt;
}

bool Resources::Exists(const std::string& p_name) {
    // The name is tested first because Find throws on an unsafe one, while this answers false.
    return IsSafeName(p_name) && Find(p_name).has_value();
}

std::string Resources::ReadFile(const std::string& p_name) {
    auto path = Find(p_name);
    if (!path)
        throw ContentError(
            p_name, "", "expected an existing file (there is no such file in the content folder)");
    // Binary mode keeps the bytes as they are, without line ending translation.
    std::ifstream in(*path, std::ios::binary);
    if (!in)
        throw ContentError(p_name, "", "expected a readable file");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

Json Resources::ParseJson(const std::string& p_text, const std::string& p_file) {
    // Every error of the JSON library becomes broken content: syntax, a number too large for a
    // double, and nesting deeper than anything the game would write (deep trees would overflow
    // the stack of whoever walks them).
    ParsePath where;
    // parse_error derives from Json::exception, so its handler has to come first. In the second
    // handler the pointer still names the failing value, because the path advances only after a
    // value has been read.
    try {
        return Json::parse(p_text, [&](int p_depth, Json::parse_event_t p_event, Json& p_parsed) {
            return where.Step(p_depth, p_event, p_parsed, p_file);
        });
    } catch (const Json::parse_error& e) {
        // The line and column say where; a path would half name a value not yet read.
        throw ContentError(p_file, "",
                           "expected valid JSON, but found a syntax error at " +
                               TidyParseError(e.what()));
    } catch (const Json::exception& e) {
        throw ContentError(p_file, where.Pointer(),
                           "expected valid JSON, but found " + TidyParseError(e.what()));
    }
}

// The reference stays valid until UnloadAll. If reading or parsing throws, nothing is cached, so a
// later call tries the file again.
const Json& Resources::LoadJson(const std::string& p_name) {
    auto& cache = S().json;
    if (auto it = cache.find(p_name); it != cache.end())
        return it->second;
    std::string text = ReadFile(p_name);
    return cache.emplace(p_name, ParseJson(text, p_name)).first->second;
}

std::optional<std::string> Resources::LoadText(const std::string& p_name) {
    if (!IsSafeName(p_name)) {
        Log::Error("Resources: refused the text name \"" + p_name + "\": " + kUnsafeName);
        return std::nullopt;
    }
    // Endings are tried in this order, so "notes" gives notes.txt even when notes.json exists as
    // well. A file that is found but cannot be opened throws from ReadFile.
    for (const char* ext : {"", ".txt", ".json", ".xml"}) {
        std::string name = p_name + ext;
        if (Find(name))
            return ReadFile(name);
    }
    return std::nullopt;
}

bool Resources::HasTemplate(const std::string& p_name) {
    std::string file = TemplateFile(p_name);
    return S().json.count(file) || Exists(file);
}

const Json& Resources::Template(const std::string& p_name) {
    std::string file = TemplateFile(p_name);
    // Copies are made often (pools, patterns): a parsed template skips the file system.
    if (auto it = S().json.find(file); it != S().json.end())
        return it->second;
    // Tested after the cache lookup, since a file gets into the cache only by passing ReadFile's
    // own name check. Testing here as well makes the error carry the template's file name.
    if (!IsSafeName(p_name))
        throw ContentError(file, "", kUnsafeName);
    if (!Find(file))
        throw ContentError(file, "",
                           "expected an existing file (there is no template \"" + p_name + "\")");
    return LoadJson(file);
}

// p_required decides only what an unsafe name or a missing file does: throw, or log and return
// nullptr. Broken content or a wrong type throws either way. The cache owns the returned asset.
Asset* Resources::LoadAsset(const std::string& p_name, const TypeInfo* p_type, bool p_required) {
    State& s = S();
    std::string file = AssetFile(p_name);
    if (!IsSafeName(p_name)) {
        if (p_required)
            throw ContentError(file, "", kUnsafeName);
        Log::Error("Resources: refused the asset name \"" + p_name + "\": " + kUnsafeName);
        return nullptr;
    }
    // A null p_type accepts any asset. Cached assets go through this too, because an earlier
    // caller may have loaded the same name as another type.
    auto typeMatches = [&](Object* p_object, const std::string& p_typeName) {
        if (!p_type || p_type->cast(p_object))
            return;
        throw ContentError(file, "/type",
                           "expected an asset of type " + p_type->name + " (the game loads \"" +
                               p_name + "\" as one), not " + p_typeName);
    };
    if (auto it = s.assets.find(p_name); it != s.assets.end()) {
        typeMatches(it->second.get(), Registry::TypeOf(it->second.get())->name);
        return static_cast<Asset*>(it->second.get());
    }
    if (!Find(file)) {
        if (p_required)
            throw ContentError(file, "",
                               "expected an existing file (there is no asset \"" + p_name + "\")");
        Log::Warning("Resources: no asset \"" + p_name + "\" (" + file + ")");
        return nullptr;
    }
    const Json& json = LoadJson(file);
    LoadContext ctx(file);
    if (!json.is_object())
        ctx.Fail("expected an object with \"type\" and the asset's fields");
    auto typeIt = json.find("type");
    if (typeIt == json.end() || !typeIt->is_string()) {
        ctx.Fail("expected a \"type\" key naming the asset's class" +
                 (p_type ? std::string(" (here ") + p_type->name + ")" : std::string()));
    }
    const std::string& typeName = typeIt->get_ref<const std::string&>();
    const TypeInfo* info = Registry::Find(typeName);
    {
        LoadContext::Segment seg(ctx, "type");
        if (!info)
            ctx.Fail("expected a registered asset type, not \"" + typeName + "\"");
        if (!info->newObject)
            ctx.Fail("expected an asset type; " + typeName + " is not one");
    }
    if (s.loadingAssets.count(p_name))
        ctx.Fail("expected an asset that does not refer back to itself");
    std::unique_ptr<Object> object = info->newObject();
    // newObject is set for any default-constructible Object that is not a component, so having one
    // does not prove that the class is an Asset.
    if (!dynamic_cast<Asset*>(object.get()))
        ctx.FailAt("/type", "expected an asset type; " + typeName + " is not one");
    typeMatches(object.get(), typeName);
    object->name = p_name;
    // Marked before the fields are read: if A names B and B names A, the second request for A
    // finds the mark and fails instead of recursing without end.
    s.loadingAssets.insert(p_name);
    try {
        // The field readers cast from void* straight to the registered class, so they need the
        // pointer that cast gives, not the Object pointer.
        Registry::ReadFields(*info, info->cast(object.get()), json, ctx, {"type"});
        ctx.RunFixups();
    } catch (...) {
        // Without this, a later attempt at the same asset would be reported as referring back to
        // itself.
        s.loadingAssets.erase(p_name);
        throw;
    }
    s.loadingAssets.erase(p_name);
    Object* raw = object.get();
    // Cached only after fields and fixups have succeeded, so a half-read asset is never handed
    // out. The parsed JSON does stay cached after a failure, so a retry sees the same content
    // until UnloadAll.
    s.assets.emplace(p_name, std::move(object));
    return static_cast<Asset*>(raw);
}

// Repeats LoadAsset's early checks so that a bad name, a cycle or a missing file is reported in
// the context of the content that refers to it.
Asset* Detail::LoadAssetByName(const std::string& p_name, const TypeInfo* p_type, LoadContext& c) {
    if (!Resources::IsSafeName(p_name))
        c.Fail(kUnsafeName);
    if (S().loadingAssets.count(p_name))
        c.Fail("expected an asset that does not refer back to the one being loaded");
    std::string file = Resources::AssetFile(p_name);
    if (!S().assets.count(p_name) && !Resources::Exists(file))
        c.Fail("expected the name of an asset; there is no " + file);
    return Resources::LoadAsset(p_name, p_type, true);
}

Object* Resources::LoadAny(std::type_index p_type, const TypeInfo* p_assetType,
                           const std::string& p_name, bool p_required) {
    State& s = S();
    // Texts have their own cache, keyed by the name as requested, so "notes" and "notes.txt" give
    // two objects even if both come from one file. p_required has no effect here, and a miss is
    // not remembered.
    if (p_type == std::type_index(typeid(TextAsset))) {
        if (auto found = s.texts.find(p_name); found != s.texts.end())
            return found->second.get();
        if (!IsSafeName(p_name)) {
            Log::Error("Resources: refused the name \"" + p_name + "\": " + kUnsafeName);
            return nullptr;
        }
        auto text = LoadText(p_name);
        if (!text) {
            Log::Warning("Resources: nothing named \"" + p_name + "\" to load");
            return nullptr;
        }
        auto asset = std::make_unique<TextAsset>();
        asset->name = p_name;
        asset->text = std::move(*text);
        TextAsset* raw = asset.get();
        s.texts.emplace(p_name, std::move(asset));
        return raw;
    }
    return LoadAsset(p_name, p_assetType, p_required);
}

std::vector<Object*> Resources::LoadAllAny(std::type_index p_type, const TypeInfo* p_assetType,
                                           const std::string& p_folder) {
    std::vector<Object*> out;
    State& s = S();
    if (p_type == std::type_index(typeid(TextAsset)))
        return out; // text files are loaded by name only
    std::string folder = "assets";
    if (!p_folder.empty()) {
        if (!IsSafeName(p_folder))
            throw ContentError(p_folder, "", kUnsafeName);
        folder += "/" + p_folder;
    }
    // Only the content folder is listed; assets that exist solely under the overlay or generated
    // root are left out.
    fs::path dir = s.contentRoot / folder;
    std::error_code ec;
    if (!fs::is_directory(dir, ec) || !Inside(s.contentRoot, dir))
        return out;
    std::vector<std::string> names;
    fs::path assetsDir = s.contentRoot / "assets";
    for (auto entry = fs::recursive_directory_iterator(dir, ec);
         !ec && entry != fs::recursive_directory_iterator(); entry.increment(ec)) {
        if (!entry->is_regular_file() || entry->path().extension() != ".json")
            continue;
        std::string rel = fs::relative(entry->path(), assetsDir).generic_string();
        // Drops the 5 characters of ".json", so ui/Button.json becomes the asset name ui/Button.
        names.push_back(rel.substr(0, rel.size() - 5));
    }
    // Directory order is unspecified, so sorting makes the load order and the result repeatable.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const Json& json = LoadJson(AssetFile(name));
        // JSON without a "type" is other data (Layers.json); an unknown type is reported by
        // loading.
        if (!json.is_object() || !json.contains("type"))
            continue;
        const TypeInfo* info =
            json["type"].is_string() ? Registry::Find(json["type"].get<std::string>()) : nullptr;
        // Assets of other types are skipped before anything is created. An unregistered or
        // non-string type goes on to LoadAsset, which throws, so one broken asset ends the whole
        // call.
        if (info && p_assetType && !info->IsA(p_assetType))
            continue;
        if (Asset* a = LoadAsset(name, p_assetType, true))
            out.push_back(a);
    }
    return out;
}

void Resources::UnloadAll() {
    State& s = S();
    s.json.clear();
    s.assets.clear();
    s.texts.clear();
    s.loadingAssets.clear();
    // Lets code that holds on to loaded pointers notice, by comparing numbers, that they are no
    // longer valid.
    ++s.generation;
}

unsigned Resources::Generation() {
    return S().generation;
}

// What the last session did to loaded assets (a material's scrolled texture, a tint) goes with
// them: a new session loads its content afresh, as a new process would.
ENGINE_SESSION_RESET(Resources) {
    Resources::UnloadAll();
}

} // namespace Engine
