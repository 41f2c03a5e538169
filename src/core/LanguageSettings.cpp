/*
 * Turns one set's XML file for a language into a table from key to text. LoadLanguageXML chooses
 * the file and passes its contents to ParseLanguageXML, which drops faulty entries and keeps the
 * rest. Problems go to the caller's list when there is one, otherwise to the log through a shared
 * set of messages already given. The content check registered here runs the same parser over the
 * .xml files of every set, so it judges a file by the same rules as a load in the game.
 */
#include "core/LanguageSettings.h"

#include <algorithm>
#include <mutex>
#include <set>

#include <pugixml.hpp>

#include "core/LanguageManager.h"
#include "platform/data/ContentCheck.h"
#include "platform/data/Resources.h"
#include "platform/runtime/Log.h"

namespace Tavvik {

ENGINE_REGISTER(LanguageSettings)

void LanguageSettings::Reflect(Engine::TypeBuilder<LanguageSettings>& p_type) {
    p_type.Field("m_selectedLanguage", &LanguageSettings::m_selectedLanguage)
        .Field("_keys", &LanguageSettings::_keys);
}

namespace {

// Counts the newlines before a byte offset to get a line number starting at 1: in "ab\ncd", offset
// 3 gives 1 + 1 = 2. A negative offset means the position is unknown and gives 0; one past the end
// is clamped to it.
int LineAt(const std::string& p_text, std::ptrdiff_t p_offset) {
    if (p_offset < 0)
        return 0;
    auto end = p_text.begin() +
               std::min<std::ptrdiff_t>(p_offset, static_cast<std::ptrdiff_t>(p_text.size()));
    return 1 + static_cast<int>(std::count(p_text.begin(), end, '\n'));
}

// The text of an element and all its descendants, in document order. Walked with the tree's own
// links rather than by recursion: a hostile file nests tens of thousands of elements deep.
void AppendText(const pugi::xml_node& p_node, std::string& p_out) {
    pugi::xml_node node = p_node.first_child();
    while (node) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
            p_out += node.value();
        if (node.type() == pugi::node_element && node.first_child()) {
            node = node.first_child();
            continue;
        }
        // Climbs to the nearest ancestor that has a next sibling, stopping at p_node so that text
        // of the following entries is never picked up. In <a>x<b>y</b>z</a> the walk goes from y
        // up to b and on to z, giving "xyz".
        while (node && !node.next_sibling() && node != p_node)
            node = node.parent();
        if (!node || node == p_node)
            break;
        node = node.next_sibling();
    }
}

// A broken file is reported once per content load, not at every lookup that retries the load.
void WarnOnce(const std::string& p_file, int p_line, const std::string& p_what) {
    static std::mutex lock;
    static std::set<std::string> said;
    static unsigned generation = 0;
    // The whole message is the key, so two different problems on one line are both reported.
    std::string text = p_file + ":" + std::to_string(p_line) + ": " + p_what;
    std::lock_guard guard(lock);
    // A new content generation empties the set, so a file still broken after a reload is reported
    // again.
    if (generation != Engine::Resources::Generation()) {
        said.clear();
        generation = Engine::Resources::Generation();
    }
    if (said.insert(text).second)
        Engine::Log::Warning(text);
}

// Stray text starts where the previous tag ended; its line is that of its first visible letter.
std::ptrdiff_t VisibleOffset(const pugi::xml_node& p_node) {
    std::ptrdiff_t offset = p_node.offset_debug();
    if (p_node.type() == pugi::node_element || offset < 0)
        return offset;
    const char* value = p_node.value();
    // Moves value and offset together: for "\n\n  oops" the offset advances by 4, and the line
    // reported is two further down.
    while (*value == ' ' || *value == '\t' || *value == '\n' || *value == '\r') {
        ++value;
        ++offset;
    }
    return offset;
}

// Every language file of every set reads cleanly.
const bool g_checked = Engine::ContentCheck::Add([](std::vector<std::string>& p_errors) {
    for (const LanguageSettings* settings : Engine::Resources::LoadAll<LanguageSettings>()) {
        const std::string folder = "lang/" + settings->name;
        for (const std::string& language : Engine::ContentCheck::FileNames(folder, ".xml")) {
            std::string file = folder + "/";
            file += language;
            file += ".xml";
            Engine::ContentCheck::Try(p_errors, [&] {
                // With p_errors passed, problems are collected instead of logged; the table itself
                // is not needed here.
                LanguageSettings::ParseLanguageXML(Engine::Resources::ReadFile(file), file,
                                                   &p_errors);
            });
        }
    }
});

} // namespace

void LanguageSettings::AddKey(const std::string& p_key) {
    if (std::find(_keys.begin(), _keys.end(), p_key) == _keys.end())
        _keys.push_back(p_key);
}

std::optional<LanguageSettings::Table>
LanguageSettings::LoadLanguageXML(const std::string& p_language) const {
    const std::string language =
        p_language.empty() ? LanguageManager::SelectedLanguage() : p_language;
    const std::string base = "lang/" + name + "/" + language;
    // The bare name comes second, so a language given as "French.xml" is still found after
    // "French.xml.xml" is not. The first file found decides: if it does not parse, the other is
    // not tried.
    for (const std::string& file : {base + ".xml", base}) {
        if (!Engine::Resources::IsSafeName(file) || !Engine::Resources::Find(file))
            continue;
        return ParseLanguageXML(Engine::Resources::ReadFile(file), file);
    }
    return std::nullopt;
}

std::optional<LanguageSettings::Table>
LanguageSettings::ParseLanguageXML(const std::string& p_text, const std::string& p_file,
                                   std::vector<std::string>* p_problems) {
    // This lambda hides the function of the same name, which is why the call below has to be
    // qualified with Tavvik.
    auto WarnOnce = [&](const std::string& p_where, int p_line, const std::string& p_what) {
        if (p_problems)
            p_problems->push_back(p_where + ":" + std::to_string(p_line) + ": " + p_what);
        else
            Tavvik::WarnOnce(p_where, p_line, p_what);
    };
    pugi::xml_document document;
    // load_buffer parses a private copy, so p_text stays unchanged and LineAt can still count its
    // newlines.
    pugi::xml_parse_result parsed = document.load_buffer(p_text.data(), p_text.size());
    if (!parsed) {
        WarnOnce(p_file, LineAt(p_text, parsed.offset),
                 std::string("not well-formed XML (") + parsed.description() +
                     "); the file is skipped");
        return std::nullopt;
    }
    pugi::xml_node root = document.document_element();
    if (!root) {
        WarnOnce(p_file, 1, "no root element; the file is skipped");
        return std::nullopt;
    }
    Table table;
    for (pugi::xml_node node : root.children()) {
        int line = LineAt(p_text, VisibleOffset(node));
        // The default parse options drop comments and whitespace-only text, so indentation between
        // entries causes no warning.
        if (node.type() != pugi::node_element) {
            WarnOnce(p_file, line, "text outside an entry is skipped");
            continue;
        }
        pugi::xml_attribute key = node.attribute("Key");
        // Only a missing attribute fails this test; Key="" passes and is stored under the empty
        // key.
        if (!key) {
            WarnOnce(p_file, line,
                     std::string("<") + node.name() +
                         "> has no \"Key\" attribute; the entry is skipped");
            continue;
        }
        std::string text;
        AppendText(node, text);
        // emplace leaves an existing entry alone: if "ok" comes first as "Yes" and then as "Fine",
        // "Yes" stays.
        if (!table.emplace(key.value(), std::move(text)).second)
            WarnOnce(p_file, line,
                     std::string("the key \"") + key.value() + "\" repeats; the first one is kept");
    }
    // A root without entries gives an empty table, which callers can tell apart from nullopt.
    return table;
}

} // namespace Tavvik
