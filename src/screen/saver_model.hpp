#pragma once
// Everything one run of the saver owns, and the start-up that fills it. The saver screen's fast
// tick and the literal reference tick both work on this state, so a run can be continued by
// either and the two compared.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/sprite.hpp"
#include "engine/sprite_host.hpp"
#include "graphics/surface.hpp"
#include "screen/eaten_layer.hpp"
#include "kinds/kinds.hpp"
#include "screen/run_budget.hpp"
#include "screen/saver_environment.hpp"
#include "settings/settings.hpp"

namespace nib {

struct SaverModel {
    Settings settings;          // as given; the run's eat mode lives in `eaten`
    std::int32_t width = 0;     // screenWidth
    std::int32_t height = 0;    // screenHeight
    std::int16_t headings = 0;  // heading count of every nibbler and every kind's strips
    EatenLayer eaten;
    // Every listed kind. Kinds that show the same picture share one copy of it and one set of
    // strips, held by the first of them (NibblerKind::drawnWith); a kind without nibblers holds
    // no picture and no strips.
    std::vector<NibblerKind> kinds;
    PopulationDivision division;
    std::vector<std::int16_t> kindOf;       // the kind of each nibbler
    std::vector<std::int16_t> stripKindOf;  // the kind whose strips draw each nibbler
    std::vector<Sprite> nibblers;           // in creation order; kinds in consecutive index ranges
    Surface desktop;                        // the working copy that eating changes
    // What the start-up gave up and why (a kind or the image to eat to that fell back, headings
    // cut to keep within the memory budget), one line each, naming the file or value; for the
    // shell to show. Kinds without nibblers are not reported.
    std::vector<std::string> notes;
};

// Turns a kind's strip to every heading; the start-up takes it as a parameter so that a
// reference can plug in the literal rotation.
using StripRotation = std::function<std::vector<Surface>(const NibblerKind&, std::int16_t headings)>;

// The start-up, in this order: eat colour and eaten layer; kinds, population and rotated strips
// (every random draw of the start-up, kind by kind, nibbler by nibbler); the working copy of the
// desktop. The frames are not the model's: whoever composes them holds them, and the first is a
// copy of the desktop (nothing is drawn before the first tick). Sprites are created with `host`
// and env.random. Pixels keep only their colour bits.
//
// Only kinds with nibblers have their pictures decoded, each picture once. Before any strip is
// built, what the run will hold is estimated; beyond `memoryBudget` the largest pictures get
// fewer headings, then the built-in picture (run_budget.hpp), and `notes` says so. A 16-bit
// overflow (a desktop side beyond the saver's 16-bit positions) is thrown as an OverflowError
// that names the desktop's size.
void startSaver(SaverModel& model, const Settings& settings, Surface desktop, const SaverEnvironment& env,
                SpriteHost& host, const StripRotation& rotate, std::uint64_t memoryBudget = kRunMemoryBudget);
// The same where there is no photograph of the desktop: a width x height desktop that shows what
// the nibblers eat to (the eaten layer in image mode, else the eat colour), made from the eaten
// layer the start-up prepares anyway.
void startSaverWithoutDesktop(SaverModel& model, const Settings& settings, std::int32_t width, std::int32_t height,
                              const SaverEnvironment& env, SpriteHost& host, const StripRotation& rotate,
                              std::uint64_t memoryBudget = kRunMemoryBudget);

// Throws std::invalid_argument, naming both sizes, unless `frame` is width x height.
void checkFrameSize(ConstSurfaceView frame, std::int32_t width, std::int32_t height);

// Desktops up to this many pixels a side keep every nibbler position within 16 bits.
inline constexpr std::int32_t kSafeDesktopSide = 16384;

// The message of a 16-bit overflow while the saver runs on a width x height desktop: `what`
// happened, with the desktop's size and, beyond kSafeDesktopSide, the reason.
std::string overflowOnDesktop(std::int32_t width, std::int32_t height, const std::string& what);

// Hands every nibbler of a copied model to another host and random source.
void rebindNibblers(SaverModel& model, SpriteHost& host, RandomSource& random);

}  // namespace nib
