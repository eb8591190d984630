/*
 * Runs a text script against an engine, one command per line, and stops at the first line that
 * fails. run_script() reads and splits the lines and hands the words to a Driver, which looks the
 * command up in a table and calls its method. A method checks its words, throws LineError if they
 * cannot be used, and otherwise acts on the engine, the simulated advertising, the shared statics
 * or the hooks. The frame length and the autoplay switch persist from line to line; any exception
 * ends the script with its line number.
 */
#include "platform/driver/driver.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <istream>
#include <limits>
#include <map>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/ads/simulated.hpp"
#include "platform/core/field_value.hpp"
#include "platform/core/guard.hpp"
#include "platform/core/statics.hpp"
#include "platform/driver/dump.hpp"
#include "platform/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/physics.hpp"
#include "platform/store/catalog.hpp"
#include "platform/ui/layout.hpp"
#include "platform/ui/widgets.hpp"

namespace eng {

// The words of the driver's `ads` and `ad` commands, in the order of their enums.
constexpr std::array<std::string_view, 3> words_of(AdsMode) {
  return {"auto", "manual", "fail"};
}
constexpr std::array<std::string_view, 4> words_of(AdCommand) {
  return {"fill", "fail", "reward", "close"};
}

namespace {

// A line that cannot run.
struct LineError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Splits at whitespace with no quoting, so a name or value that contains a space cannot be given
// in a script.
std::vector<std::string> split(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Bad input may be a 20 MB line: quote enough of it to recognise it, and no control bytes.
constexpr std::size_t kLongestQuote = 200;
// A stated limit per line, so that a count or duration that does not fit is an error, not a hang.
constexpr long long kMostFramesWhole = 1'000'000;
constexpr double kMostFrames = kMostFramesWhole;

// Quotes input for an error message. A text over the limit is cut and followed by its full size in
// bytes.
std::string excerpt(std::string_view text) {
  std::size_t cut = std::min(text.size(), kLongestQuote);
  // Bytes of the form 10xxxxxx continue a letter. If a two-byte letter fills bytes 199 and 200,
  // text[200] is such a byte, so the cut moves back to 199 and the letter is left out whole.
  while (cut < text.size() && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
    --cut;  // not inside a UTF-8 letter
  std::string out = "\"";
  for (const char c : text.substr(0, cut)) {
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative there and
    // be escaped as control bytes.
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) {
      out += c;
      continue;
    }
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(c));
    out += escaped;
  }
  out += '"';
  if (cut < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

template <class T>
bool parse_number(const std::string& text, T& out) {
  // The whole word must be used up: "12x", "+5" and an empty word are refused, as is a value out
  // of range for T. For floating types from_chars accepts "inf" and "nan", so callers that need a
  // finite value check for it themselves.
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// Float fields hold floats: 1e300 would turn into infinity. The scene files' own check.
bool fits_float(double value) {
  return number_error(value).empty();
}

class Driver {
 public:
  // Keeps references only, so the engine, the stream and the hooks must all outlive the driver.
  Driver(Engine& engine, std::ostream& out, const DriverHooks& hooks)
      : engine_(engine), out_(out), hooks_(hooks) {}

  // Expects at least one word, which run_script() ensures by skipping blank lines.
  void run(const std::vector<std::string>& w) {
    const std::string& command = w[0];
    // Each handler receives the full line, command included, so its first argument is w[1].
    static const std::map<std::string, void (Driver::*)(const std::vector<std::string>&)> table{
        {"load", &Driver::load},         {"frame", &Driver::frame},
        {"run", &Driver::run_seconds},   {"dt", &Driver::set_dt},
        {"tap", &Driver::tap},           {"press", &Driver::press},
        {"call", &Driver::call},         {"contact", &Driver::contact},
        {"set", &Driver::set},           {"store", &Driver::store_key},
        {"ads", &Driver::ads},           {"ad", &Driver::ad},
        {"autoplay", &Driver::autoplay}, {"hold", &Driver::hold},
        {"restart", &Driver::restart},   {"crash", &Driver::crash},
        {"dump", &Driver::dump},         {"screenshot", &Driver::screenshot}};
    const auto it = table.find(command);
    if (it == table.end()) throw LineError("unknown command " + excerpt(command));
    (this->*it->second)(w);
    engine_.apply_pending_load();  // a load asked for between frames takes effect before the next
  }

 private:
  static void arity(const std::vector<std::string>& w, std::size_t least, std::size_t most) {
    // The command itself is not counted. The ending follows the upper bound: tap with an extra
    // word reports "0 arguments", frame with two reports "0 to 1 argument".
    if (w.size() - 1 < least || w.size() - 1 > most)
      throw LineError(excerpt(w[0]) + " takes " +
                      (least == most ? std::to_string(least)
                                     : std::to_string(least) + " to " + std::to_string(most)) +
                      " argument" + (most == 1 ? "" : "s"));
  }

  void load(const std::vector<std::string>& w) {
    arity(w, 1, 1);
    // Checked first, so an unknown name leaves the current scene untouched.
    if (!engine_.has_scene(w[1])) throw LineError("unknown scene " + excerpt(w[1]));
    engine_.load_now(w[1]);
  }

  // The count comes as a double, so that one too big for an integer is refused before a cast.
  void frames(double count, const std::string& asked) {
    // Infinity fails this comparison too, so "run inf" ends here as an error and does not reach
    // the cast.
    if (!(count <= kMostFrames))
      throw LineError(excerpt(asked) + " is more than " + std::to_string(kMostFramesWhole) +
                      " frames, the most one line may run");
    const auto whole = static_cast<long long>(count);
    for (long long i = 0; i < whole; ++i) {
      // Called ahead of each frame, so what the hook does is in place when that frame runs. With
      // no hook set, autoplay has no effect.
      if (autoplay_ && hooks_.autoplay) hooks_.autoplay();
      engine_.frame(dt_);
    }
  }

  void frame(const std::vector<std::string>& w) {
    arity(w, 0, 1);
    // Unsigned, so parse_number() refuses "-1". A count of 0 is valid and runs no frame.
    unsigned long long count = 1;
    if (w.size() == 2 && !parse_number(w[1], count))
      throw LineError("frame count must be a whole number of 0 or more: " + excerpt(w[1]));
    frames(static_cast<double>(count), w.size() == 2 ? w[1] : "1");
  }

  void run_seconds(const std::vector<std::string>& w) {
    arity(w, 1, 1);
    double seconds;
    if (!parse_number(w[1], seconds) || !(seconds >= 0))
      throw LineError("seconds must be a number of 0 or more: " + excerpt(w[1]));
    // Rounds up to whole frames: at 1/60 s, 0.02 s is 1.2 frames and runs 2. The small subtraction
    // absorbs rounding in the division, so a quotient a hair above 60 gives 60 frames and not 61.
    // For 0 s the result is zero frames.
    frames(std::ceil(seconds / dt_ - 1e-9), w[1] + " s");
  }

  void set_dt(const std::vector<std::string>& w) {
    arity(w, 1, 1);
    double seconds;
    // Zero is refused because run_seconds() divides by this value. The new length holds for all
    // later lines until it is set again.
    if (!parse_number(w[1], seconds) || !(seconds > 0) || !std::isfinite(seconds))
      throw LineError("dt must be a positive number of seconds: " + excerpt(w[1]));
    dt_ = seconds;
  }

  void tap(const std::vector<std::string>& w) {
    arity(w, 0, 0);
    input().tap();
  }

  // Presses a button by object name, but only if a finger at its middle would reach it. Every
  // refusal comes before input().press(), so a failing line passes no press on.
  void press(const std::vector<std::string>& w) {
    arity(w, 1, 1);
    Object* object = engine_.world().find(w[1], true);
    if (!object) throw LineError("no active object named " + excerpt(w[1]));
    Button* button = object->find<Button>();
    if (!button) throw LineError("object " + excerpt(w[1]) + " has no button");
    // As in the window, where presses are the advertisement's while it holds the game.
    if (engine_.held_by(Hold::advertisement))
      throw LineError("the button of " + excerpt(w[1]) +
                      " is covered by the advertisement on screen");
    // A finger at the middle of the button as a screenshot draws it.
    const UiHit hit = press_on(engine_.world(), *button, kReferenceCanvas);
    // No taker means that nothing on the canvas receives a press at that point.
    if (!hit.taker) throw LineError("the button of " + excerpt(w[1]) + " is not on screen");
    const Panel* panel = hit.taker->find<Panel>();
    bool on_panel = false;
    // Walks from the button's object up to its root to learn whether the taker is the object
    // itself or an ancestor. That tells a button on a panel that is still settling from one lying
    // under something else, and each gets its own message.
    for (const Object* o = object; o; o = o->parent()) on_panel = on_panel || o == hit.taker;
    if (on_panel && !hit.button && panel && panel->settling())
      throw LineError("the button of " + excerpt(w[1]) + " is on " + excerpt(hit.taker->name()) +
                      ", which has only just opened and takes no press yet");
    // Also reached when the press lands on something with no button at all.
    if (hit.button != button)
      throw LineError("the button of " + excerpt(w[1]) + " is covered by " +
                      excerpt(hit.taker->name()));
    input().press(*button);
  }

  // Runs a class's operation at once, on the first component that first_running() finds, so the
  // line names a class and no object.
  void call(const std::vector<std::string>& w) {
    arity(w, 2, 3);
    const ClassInfo* info = Registry::get().find(w[1]);
    if (!info) throw LineError("unknown class " + excerpt(w[1]));
    const Operation* op = info->operation(w[2]);
    if (!op) throw LineError("class " + excerpt(w[1]) + " has no operation " + excerpt(w[2]));
    int value = 0;
    // A missing argument and a malformed one give the same error. An operation without an argument
    // is passed the initial 0.
    if (op->takes_int && (w.size() != 4 || !parse_number(w[3], value)))
      throw LineError("operation " + excerpt(w[2]) + " takes a whole number");
    if (!op->takes_int && w.size() == 4)
      throw LineError("operation " + excerpt(w[2]) + " takes no argument");
    Component* target = first_running(*info);
    if (!target) throw LineError("no enabled " + w[1] + " on an active object");
    guarded(*target, [&] { op->call(*target, value); });
  }

  Component* first_running(const ClassInfo& info) const {
    // Goes in creation order and asks each active object for one component of the class; if that
    // one is disabled, the search moves on to the next object.
    for (const auto& o : engine_.world().objects()) {
      if (!o->active()) continue;
      Component* c = o->find(info);
      if (c && c->enabled()) return c;
    }
    return nullptr;
  }

  void contact(const std::vector<std::string>& w) {
    arity(w, 2, 2);
    Object* object = engine_.world().find(w[1], true);
    if (!object) throw LineError("no active object named " + excerpt(w[1]));
    // Only queued here. The second word is handed on without a check.
    engine_.queue_contact(*object, w[2]);
  }

  // Turns one word into a value of the field's kind. A word that does not fit breaks out of its
  // case to the shared error at the end.
  FieldValue parse_value(FieldKind kind, const std::string& text) const {
    switch (kind) {
      case FieldKind::Bool:
        if (text == "true" || text == "false") return text == "true";
        break;
      case FieldKind::Int: {
        long long v;
        if (parse_number(text, v)) return v;
        break;
      }
      case FieldKind::Float: {
        double v;
        if (parse_number(text, v) && fits_float(v)) return v;
        break;
      }
      case FieldKind::String:
      case FieldKind::Sprite:
      case FieldKind::Choice:
      case FieldKind::Color:
      case FieldKind::ColorOrNone:
        // The text kinds pass through unchecked, so a refusal of an unsuitable word has to come
        // from assign().
        return text;
      case FieldKind::Vec2: {
        // "x,y", one word like every other value
        const auto comma = text.find(',');
        // Splits at the first comma, and both halves must be complete numbers: "1,2,3" fails
        // because "2,3" is not one, and "1," fails on the empty half.
        double x, y;
        if (comma != std::string::npos && parse_number(text.substr(0, comma), x) &&
            parse_number(text.substr(comma + 1), y) && fits_float(x) && fits_float(y))
          return glm::vec2(static_cast<float>(x), static_cast<float>(y));
        break;
      }
      case FieldKind::ObjectRef:
      case FieldKind::ComponentRef:
      case FieldKind::Prefab: {
        // The word null clears the reference, so an object that bears this name cannot be chosen
        // here.
        if (text == "null") return ObjectName{};
        World& world = engine_.world();
        // A prefab is looked up among the template roots, the other kinds among the scene's
        // objects, inactive ones included.
        Object* o = kind == FieldKind::Prefab ? world.find_template(text) : world.find(text, false);
        if (!o) throw LineError("no object named " + excerpt(text));
        return ObjectName{o};
      }
    }
    throw LineError("bad value " + excerpt(text) + ": expected " + kind_name(kind));
  }

  void set(const std::vector<std::string>& w) {
    // Two arguments mean a static and its value; a component field takes object, class, field and
    // value.
    if (w.size() == 3) return set_static(w[1], w[2]);
    arity(w, 4, 4);
    // Unlike press and contact, this finds inactive objects too, so they can be set up before they
    // are activated.
    Object* object = engine_.world().find(w[1], false);
    if (!object) throw LineError("no object named " + excerpt(w[1]));
    const ClassInfo* info = Registry::get().find(w[2]);
    if (!info) throw LineError("unknown class " + excerpt(w[2]));
    Component* c = object->find(*info);
    if (!c) throw LineError("object " + excerpt(w[1]) + " has no " + excerpt(w[2]));
    const FieldInfo* field = info->field(w[3]);
    if (!field) throw LineError("class " + excerpt(w[2]) + " has no field " + excerpt(w[3]));
    // assign() answers with a text saying what is wrong, empty on success. fields_changed() is
    // therefore called only after a value was taken.
    if (std::string wrong = assign(*c, *field, parse_value(field->kind, w[4])); !wrong.empty())
      throw LineError("field " + excerpt(w[3]) + ": " + wrong);
    c->fields_changed();
    // A key set from outside shows at once, in the language shown.
    if (auto* label = dynamic_cast<Text*>(c); label && !label->key.empty())
      show_key(*label, label->key);
  }

  void set_static(const std::string& name, const std::string& text) {
    const StaticInfo* s = Statics::get().find(name);
    if (!s) throw LineError("unknown static " + excerpt(name));
    // Wraps the static's address and kind in the same Slot form for assign(). The reference
    // members are null unless the static holds a component.
    const Slot slot{s->address, s->kind, s->find_on, s->target, {}};
    if (std::string wrong = eng::assign(slot, parse_value(s->kind, text)); !wrong.empty())
      throw LineError("static " + excerpt(name) + ": " + wrong);
  }

  void store_key(const std::vector<std::string>& w) {
    arity(w, 2, 2);
    const KeyEntry* key = KeyCatalog::get().find(w[1]);
    if (!key) throw LineError("unknown store key " + excerpt(w[1]));
    // The catalogue decides the type, not the way the number is written: "1.5" is refused for a
    // whole-number key, and so is 2147483648, which does not fit 32 bits.
    if (key->is_int) {
      std::int32_t v;
      if (!parse_number(w[2], v)) throw LineError("key " + excerpt(w[1]) + " holds a whole number");
      engine_.store().set(Key<std::int32_t>{w[1]}, v);
    } else {
      float v;
      // Parsing straight into a float already refuses 1e300 as out of range; this test is for
      // "inf" and "nan".
      if (!parse_number(w[2], v) || !std::isfinite(v))
        throw LineError("key " + excerpt(w[1]) + " holds a number");
      engine_.store().set(Key<float>{w[1]}, v);
    }
  }

  void ads(const std::vector<std::string>& w) { simulation().set_mode(word<AdsMode>(w)); }

  void ad(const std::vector<std::string>& w) { simulation().command(word<AdCommand>(w)); }

  // The one argument of a command that takes one of a few words.
  template <Choice E>
  static E word(const std::vector<std::string>& w) {
    arity(w, 1, 1);
    const std::optional<E> chosen = choice<E>(w[1]);
    // The error lists the accepted words from the same table that was searched.
    if (!chosen) throw LineError(w[0] + " takes " + word_list(words<E>()));
    return *chosen;
  }

  // The driver's advertising commands steer the simulation.
  SimulatedAds& simulation() {
    // The engine may run with another advertising service, which has no such controls; the line
    // then fails and nothing is steered.
    auto* simulated = dynamic_cast<SimulatedAds*>(&engine_.ads());
    if (!simulated) throw LineError("the advertising service is not the simulation");
    return *simulated;
  }

  void autoplay(const std::vector<std::string>& w) {
    arity(w, 1, 1);
    if (w[1] != "on" && w[1] != "off") throw LineError("autoplay takes on or off");
    autoplay_ = w[1] == "on";
  }

  void hold(const std::vector<std::string>& w) {
    arity(w, 2, 2);
    if (w[1] != "first-tap" || (w[2] != "on" && w[2] != "off"))
      throw LineError("hold takes first-tap on or first-tap off");
    // With "on" the hold also begins at once; "off" only changes the setting here.
    engine_.set_first_tap(w[2] == "on");
    if (w[2] == "on") engine_.hold_until_first_tap();
  }

  void restart(const std::vector<std::string>& w) {
    arity(w, 0, 0);
    // The hook takes precedence when there is one. run() uses engine_ again right after this
    // returns, so a hook must restart that same engine object and not replace it. The flag is true
    // for a crash.
    hooks_.restart ? hooks_.restart(false) : engine_.restart(false);
  }

  void crash(const std::vector<std::string>& w) {
    arity(w, 0, 0);
    hooks_.restart ? hooks_.restart(true) : engine_.restart(true);
  }

  void dump(const std::vector<std::string>& w) {
    arity(w, 0, 0);
    out_ << dump_state(engine_) << '\n';
    // Flushed so that a program reading the output gets the state before the next command runs.
    out_.flush();
  }

  void screenshot(const std::vector<std::string>& w) {
    arity(w, 1, 1);
    if (!hooks_.screenshot) throw LineError("screenshots are not available in this build");
    // The hook returns an error text, empty when the picture was made.
    if (std::string wrong = hooks_.screenshot(w[1]); !wrong.empty()) throw LineError(wrong);
  }

  Engine& engine_;
  std::ostream& out_;
  const DriverHooks& hooks_;
  double dt_ = 1.0 / 60.0;
  bool autoplay_ = false;
};

}  // namespace

// Returns 0 at the end of the script or at quit, and 2 at the first line that fails; the lines
// after that are not run.
int run_script(Engine& engine, std::istream& script, std::ostream& out, std::ostream& err,
               const DriverHooks& hooks) {
  Driver driver(engine, out, hooks);
  std::string line;
  for (int number = 1; std::getline(script, line); ++number) {
    // Accepts scripts with CRLF line ends, as getline() removes only the newline.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto words = split(line);
    // Blank lines and comments are skipped but still counted, so reported numbers match the
    // script.
    if (words.empty() || words[0].starts_with('#')) continue;
    if (line.find('\0') != std::string::npos) {
      err << "error: line " << number << ": a NUL byte in " << excerpt(line) << '\n';
      return 2;
    }
    // Handled here because it ends the loop; further words on the line are ignored.
    if (words[0] == "quit") break;
    try {
      driver.run(words);
    } catch (const std::exception& e) {
      err << "error: line " << number << ": " << e.what() << '\n';
      return 2;
    }
  }
  return 0;
}

}  // namespace eng
