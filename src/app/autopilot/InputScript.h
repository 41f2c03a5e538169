#pragma once
// Timed input for --script FILE: one action a line, at seconds of unscaled time since start:
//   <seconds> tap [x y]          a press and, one frame later, a release; x, y in reference pixels
//                                of a 1080 x 1920 screen from its top left (default: the centre)
//   <seconds> swipe x0 y0 x1 y1 [s]  a press at the first point, moves over s seconds (0.25 by
//                                default) and the release at the second point; reference pixels
//   <seconds> key NAME           a key press and, one frame later, its release (space, escape, p,
//                                f11, left, right, up, down, return, a..z, 0..9, f1..f12)
//   <seconds> screenshot FILE    saves the frame drawn at that time as PNG
//   <seconds> resize W H         asks for a window of W x H pixels (a window only)
//   <seconds> focus lost|gained  the window loses or gets back the focus (a window only: nobody
//                                watches a headless frame, so there it changes nothing)
//   <seconds> quit               ends the game as closing the window does
// Blank lines and lines starting with # are skipped. Each action takes a frame of its own, so
// actions due at the same time happen on consecutive frames, in file order. Scripted taps and keys
// go through the same event path as real ones: the script is the input's feed.
#include <stdexcept>
#include <string>

namespace Tavvik {

// A bad script line: names the file and the line.
class InputScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class InputScript {
public:
    // Reads a script and plays it from the next input poll; throws InputScriptError ("FILE:LINE:
    // what is wrong") on a bad line or file.
    static void Load(const std::string& p_path);
    // Parses script text (p_name is the file named in messages).
    static void LoadText(const std::string& p_text, const std::string& p_name);
    static bool hasScript();
    // True once every line of the script has run.
    static bool finished();
};

} // namespace Tavvik
