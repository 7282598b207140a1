/*
 * Builds a saver screen's model at start-up: the eaten layer, the nibbler kinds and their
 * pictures, the memory plan, the sprites and the desktop. loadNibblers divides the population
 * among the kinds by ratio; KindLoader then reads every kind's file, decodes each distinct picture
 * once into a Look that the kinds showing it share, applies the budget plan to those looks and
 * rotates one set of strips per look. Kinds whose picture fails, does not fit or is replaced by
 * the plan join one built-in look. The order loadKinds, applyBudget, sprite creation, rotateLooks,
 * notes matters, because applyBudget sets the headings and drawnWith that the sprites and the
 * rotation read.
 */
#include "screen/saver_model.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>

#include "base/numeric.hpp"
#include "graphics/builtin_pictures.hpp"
#include "screen/strip_cache.hpp"

namespace nib {
namespace {

// Kinds that fell back are listed one by one up to this many; the rest are counted.
constexpr std::size_t kMostKindNotes = 20;
// What each nibbler holds besides its kind's pictures: its Sprite and its entries in the
// composer and the collision grid. Generous, so the estimate errs on the safe side.
constexpr std::uint64_t kNibblerBytes = 512;

// Surfaces hold 0x00RRGGBB; a stray top byte (an alpha channel from a capture or a decoder)
// would otherwise leak through the masks into the frames.
void keepColorBits(Surface& surface) {
    // The pixel count comes from sides clamped at zero, so an empty surface is left untouched.
    Pixel* p = surface.data();
    const std::size_t count = static_cast<std::size_t>(std::max(surface.width(), 0)) *
                              static_cast<std::size_t>(std::max(surface.height(), 0));
    for (std::size_t i = 0; i < count; ++i) p[i] &= kColorBits;
}

// Four bytes per pixel: a 1920 x 1080 surface counts 8294400 bytes.
std::uint64_t surfaceBytes(const Surface& s) {
    return static_cast<std::uint64_t>(std::max(s.width(), 0)) * static_cast<std::uint64_t>(std::max(s.height(), 0)) * 4;
}

// A picture as the kinds with nibblers share it: one copy and one set of strips, held by the
// first of those kinds.
struct Look {
    // holder is the index of the kind that keeps the image and strips; kinds lists every kind
    // drawn with them, the holder included.
    std::size_t holder = 0;
    std::vector<std::size_t> kinds;
    bool builtIn = false;
};

// Example: kinds 1 to 7 give "kinds 1, 2, 3, 4, 5 and 2 more"; one kind gives "kind 3".
std::string kindList(const std::vector<std::size_t>& kinds) {
    constexpr std::size_t kNamed = 5;
    std::string text = kinds.size() == 1 ? "kind " : "kinds ";
    for (std::size_t k = 0; k < kinds.size() && k < kNamed; ++k) {
        if (k > 0) text += ", ";
        text += std::to_string(kinds[k]);
    }
    if (kinds.size() > kNamed) text += " and " + std::to_string(kinds.size() - kNamed) + " more";
    return text;
}

// held_ adds the decoded pictures to the fixed bytes across loadKinds; looks_, the maps by picture
// path and the budget notes carry over from loadKinds into applyBudget, rotateLooks and notes.
class KindLoader {
public:
    KindLoader(SaverModel& model, const SaverEnvironment& env, std::uint64_t budget)
        : model_(model), env_(env), budget_(budget) {}

    // Reads every kind's entry and nibbler file; decodes the pictures of kinds with nibblers,
    // each picture once, until the pictures alone would fill the budget.
    void loadKinds(const std::vector<KindEntry>& kinds, std::uint64_t fixedBytes) {
        // A picture fits only alongside the screen-sized surfaces and the per-nibbler allowance
        // already counted.
        held_ = fixedBytes;
        // Every listed kind is read, even one with no nibblers, so model_.kinds keeps the
        // settings' indices.
        model_.kinds.reserve(kinds.size());
        for (const KindEntry& kind : kinds) {
            model_.kinds.push_back(readNibblerKind(kind.file, env_.fileExists, env_.pathSeparator));
        }
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            // Only kinds with nibblers get a picture, in list order, so earlier kinds claim the
            // budget first.
            if (model_.division.count(i) > 0) givePicture(i);
        }
    }

    // Estimates the run and applies the budget's plan: fewer headings or the built-in picture
    // for the largest looks. Every kind with nibblers then has its headings and drawnWith.
    void applyBudget(std::uint64_t fixedBytes) {
        // costs follow looks_ order, so plan.headings[l] and plan.replaced[l] belong to looks_[l].
        std::vector<BudgetLook> costs;
        for (const Look& look : looks_) {
            const NibblerKind& holder = model_.kinds[look.holder];
            costs.push_back({holder.image.width(), holder.image.height(), holder.layout(), look.builtIn});
        }
        const BudgetPlan plan = planLooks(costs, model_.headings, fixedBytes, budget_);
        if (plan.reduced()) {
            budgetNotes_.push_back("memory: the settings ask for about " + byteCount(plan.wanted) +
                                   ", more than the run's budget of " + byteCount(budget_) + "; it holds about " +
                                   byteCount(plan.planned) + " instead");
        }
        // lookCount is fixed before the loop because joinBuiltIn can append the built-in look
        // while it runs.
        const std::size_t lookCount = looks_.size();
        for (std::size_t l = 0; l < lookCount; ++l) {
            const std::string picture = model_.kinds[looks_[l].holder].imagePath;
            if (plan.replaced[l]) {
                // Each such kind is named among the kinds that fell back.
                const std::vector<std::size_t> kinds = looks_[l].kinds;
                for (const std::size_t k : kinds) {
                    markBuiltIn(model_.kinds[k], "its picture " + picture + " does not fit the run's memory budget");
                    joinBuiltIn(k);
                }
                // An emptied look gets no headings below and no strips in rotateLooks.
                looks_[l].kinds.clear();
            } else if (plan.headings[l] != model_.headings) {
                budgetNotes_.push_back("memory: the picture " + picture + " of " + kindList(looks_[l].kinds) +
                                       " turns in " + std::to_string(plan.headings[l]) + " headings instead of " +
                                       std::to_string(model_.headings));
            }
        }
        // The plan holds as little as it can and still passes the budget, so the screen surfaces
        // are named as the cause.
        if (plan.planned > budget_) {
            budgetNotes_.push_back("memory: the run still holds about " + byteCount(plan.planned) +
                                   ", more than its budget: the screen's own surfaces take about " +
                                   byteCount(fixedBytes));
        }
        // Going up to looks_.size() also covers a built-in look appended above.
        for (std::size_t l = 0; l < looks_.size(); ++l) {
            // Looks added since the plan are the built-in one, which keeps every heading.
            const std::int16_t headings = l < lookCount ? plan.headings[l] : model_.headings;
            for (const std::size_t k : looks_[l].kinds) {
                model_.kinds[k].headings = headings;
                // drawnWith is the holder's index; the sprites' stripKindOf uses it so every kind
                // of the look draws from the holder's strips.
                model_.kinds[k].drawnWith = static_cast<std::int16_t>(looks_[l].holder);
            }
        }
    }

    // One set of strips per look, held by its first kind.
    void rotateLooks(const StripRotation& rotate) {
        // Each holder's headings are already set by applyBudget; with a run's cache the screens
        // share strips, otherwise the holder keeps its own.
        for (const Look& look : looks_) {
            if (look.kinds.empty()) continue;
            NibblerKind& holder = model_.kinds[look.holder];
            if (env_.stripCache) {
                holder.sharedStrips = env_.stripCache->strips(holder, holder.headings, rotate);
            } else {
                holder.strips = rotate(holder, holder.headings);
            }
        }
    }

    std::vector<std::string> notes(const std::vector<KindEntry>& kinds) const {
        std::vector<std::string> notes;
        // The counts named: the screen's own, or the whole run's where the screen holds a share.
        const std::int16_t population = env_.runPopulation.value_or(model_.settings.numberOfNibblers);
        std::vector<std::int16_t> ratios;
        for (const KindEntry& kind : kinds) ratios.push_back(kind.ratio);
        const PopulationDivision named =
            env_.runPopulation ? dividePopulation(std::max<std::int16_t>(population, 0), ratios) : model_.division;
        std::size_t unnamed = 0;
        for (std::size_t i = 0; i < model_.kinds.size(); ++i) {
            const NibblerKind& kind = model_.kinds[i];
            const std::int32_t count = named.count(i);
            if (model_.division.count(i) == 0 || kind.problem.empty()) continue;
            // The first 20 notes are named; the rest are only counted.
            if (notes.size() < kMostKindNotes) {
                notes.push_back("nibbler kind " + std::to_string(i) + ", " + kinds[i].file + " (" +
                                std::to_string(count) + (count == 1 ? " nibbler): " : " nibblers): ") + kind.problem +
                                "; it shows the built-in nibbler");
            } else {
                ++unnamed;
            }
        }
        if (unnamed > 0) {
            notes.push_back("and " + std::to_string(unnamed) + " more nibbler kinds show the built-in nibbler");
        }
        // A kind given a share that the population is too small to honour; a share of 0 asks
        // for none and goes unsaid.
        // Both kinds of kind notes together stay within the one limit.
        std::size_t starved = 0, starvedNamed = 0;
        for (std::size_t i = 0; i < model_.kinds.size(); ++i) {
            // A starved kind has a positive ratio but no nibbler; notes.size() already counts the
            // fallback notes, so both share the one limit of 20.
            if (named.count(i) != 0 || kinds[i].ratio <= 0) continue;
            ++starved;
            if (notes.size() >= kMostKindNotes) continue;
            ++starvedNamed;
            notes.push_back("nibbler kind " + std::to_string(i) + ", " + kinds[i].file + " (ratio " +
                            std::to_string(kinds[i].ratio) + ") gets no nibbler: its share of " +
                            std::to_string(std::max<int>(population, 0)) + " is less than one");
        }
        if (starved > starvedNamed) {
            notes.push_back("and " + std::to_string(starved - starvedNamed) + " more nibbler kinds get no nibbler");
        }
        // Budget notes come last and are not held to the limit.
        notes.insert(notes.end(), budgetNotes_.begin(), budgetNotes_.end());
        return notes;
    }

private:
    // Three cases by picture path: one that failed before gives the same reason without decoding
    // again, one already decoded shares its look and frame geometry, and a new one is decoded and
    // checked against the budget. Every other outcome joins the built-in look.
    void givePicture(std::size_t i) {
        NibblerKind& kind = model_.kinds[i];
        if (!kind.builtIn) {
            const std::string path = kind.imagePath;
            if (const auto failed = failedPictures_.find(path); failed != failedPictures_.end()) {
                markBuiltIn(kind, failed->second);
            } else if (const auto shown = lookOfPicture_.find(path); shown != lookOfPicture_.end()) {
                const NibblerKind& holder = model_.kinds[looks_[shown->second].holder];
                kind.frames = holder.frames;
                kind.frameWidth = holder.frameWidth;
                kind.frameHeight = holder.frameHeight;
                join(i, shown->second);
                return;
            } else {
                useKindPicture(kind, loadPicture(env_.pictures, path, kStripLimits));
                // Only a picture that decoding left in use is checked: with 400 MB held and a 512
                // MB budget, a 6000 x 5000 picture (120000000 bytes) would pass the budget and
                // fall back.
                if (!kind.builtIn && held_ + surfaceBytes(kind.image) > budget_) {
                    markBuiltIn(kind, "image " + path + " (" + std::to_string(kind.image.width()) + " x " +
                                          std::to_string(kind.image.height()) +
                                          " pixels) does not fit the run's memory budget after the pictures before it");
                }
                if (kind.builtIn) {
                    // The reason is cached by path, so later kinds with that picture fall back at
                    // once with the same reason.
                    failedPictures_[path] = kind.problem;
                } else {
                    // The picture is masked and counted, then opens a new look held by this kind.
                    keepColorBits(kind.image);
                    held_ += surfaceBytes(kind.image);
                    lookOfPicture_[path] = looks_.size();
                    looks_.push_back({i, {}, false});
                    join(i, looks_.size() - 1);
                    return;
                }
            }
        }
        joinBuiltIn(i);
    }

    void join(std::size_t kind, std::size_t look) { looks_[look].kinds.push_back(kind); }

    // The first kind to join keeps the one built-in picture; any other kind drops its own image so
    // only one copy is held.
    void joinBuiltIn(std::size_t kind) {
        if (!builtInLook_) {
            builtInLook_ = looks_.size();
            looks_.push_back({kind, {}, true});
            model_.kinds[kind].image = builtinNibbler();
            keepColorBits(model_.kinds[kind].image);
        } else if (looks_[*builtInLook_].holder != kind) {
            model_.kinds[kind].image = Surface();
        }
        join(kind, *builtInLook_);
    }

    SaverModel& model_;
    const SaverEnvironment& env_;
    std::uint64_t budget_;
    std::uint64_t held_ = 0;
    std::vector<Look> looks_;
    std::optional<std::size_t> builtInLook_;
    std::map<std::string, std::size_t> lookOfPicture_;
    std::map<std::string, std::string> failedPictures_;
    std::vector<std::string> budgetNotes_;
};

// No kind listed means the default kind alone, with ratio 1; a negative nibbler count is taken as
// 0.
void loadNibblers(SaverModel& model, const SaverEnvironment& env, SpriteHost& host, const StripRotation& rotate,
                  std::uint64_t budget) {
    const Settings& s = model.settings;
    // No kind listed: the built-in one alone.
    const std::vector<KindEntry> kinds =
        s.nibblerKinds.empty() ? std::vector<KindEntry>{{kDefaultNibblerName, 1}} : s.nibblerKinds;
    std::vector<std::int16_t> ratios;
    for (const KindEntry& kind : kinds) ratios.push_back(kind.ratio);
    const std::int16_t population = std::max<std::int16_t>(s.numberOfNibblers, 0);
    model.division = dividePopulation(population, ratios);

    // The screen-sized surfaces: the working desktop, the frame and the eaten layer.
    const std::uint64_t screen = static_cast<std::uint64_t>(std::max(model.width, 0)) *
                                 static_cast<std::uint64_t>(std::max(model.height, 0)) * 4;
    const std::uint64_t fixedBytes =
        screen * 2 + surfaceBytes(model.eaten.layer) + static_cast<std::uint64_t>(population) * kNibblerBytes;
    KindLoader loader(model, env, budget);
    loader.loadKinds(kinds, fixedBytes);
    loader.applyBudget(fixedBytes);

    // nibblers, kindOf and stripKindOf stay parallel, filled kind by kind in list order.
    model.nibblers.reserve(static_cast<std::size_t>(population));
    model.kindOf.reserve(static_cast<std::size_t>(population));
    model.stripKindOf.reserve(static_cast<std::size_t>(population));
    const SpriteContext context{&host, &env.random, s.hunger};
    for (std::size_t i = 0; i < model.kinds.size(); ++i) {
        const NibblerKind& kind = model.kinds[i];
        const std::int32_t count = model.division.count(i);
        for (std::int32_t n = 0; n < count; ++n) {
            // Each position is a draw from the shared random source, so the kinds' order shapes
            // every later draw.
            const EdgePosition start =
                randomEdgePosition(env.random, model.width, model.height, kind.frameWidth, kind.frameHeight);
            model.nibblers.push_back(Sprite::createSprite(context, start.left, start.top, kind.frameWidth,
                                                          kind.frameHeight, kind.headings, kind.frames, 1,
                                                          kind.mouthDist, kind.minDist));
            model.kindOf.push_back(static_cast<std::int16_t>(i));
            model.stripKindOf.push_back(kind.drawnWith);
        }
    }
    // The strips hold the image's pixels and pure black and white only, so they keep colour
    // bits alone as the image does.
    loader.rotateLooks(rotate);
    const std::vector<std::string> notes = loader.notes(kinds);
    model.notes.insert(model.notes.end(), notes.begin(), notes.end());
}

}  // namespace

// The range explanation is added only when a side passes kSafeDesktopSide.
std::string overflowOnDesktop(std::int32_t width, std::int32_t height, const std::string& what) {
    std::string text =
        "Screen: " + what + " on a desktop of " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
    if (width > kSafeDesktopSide || height > kSafeDesktopSide) {
        text += ": nibbler positions are 16-bit numbers, and a desktop beyond " + std::to_string(kSafeDesktopSide) +
                " pixels a side can take them out of range";
    }
    return text;
}

// Any mismatch of width or height throws, naming both sizes.
void checkFrameSize(ConstSurfaceView frame, std::int32_t width, std::int32_t height) {
    if (frame.width() != width || frame.height() != height) {
        throw std::invalid_argument("Screen: a frame of " + std::to_string(frame.width()) + " x " +
                                    std::to_string(frame.height()) + " pixels for a screen of " +
                                    std::to_string(width) + " x " + std::to_string(height));
    }
}

namespace {

// The start-up on `desktop`, or on what the nibblers eat to where there is none.
void startOn(SaverModel& model, const Settings& settings, std::int32_t width, std::int32_t height,
             std::optional<Surface> desktop, const SaverEnvironment& env, SpriteHost& host, const StripRotation& rotate,
             std::uint64_t memoryBudget) {
    model.settings = settings;
    model.width = width;
    model.height = height;
    // The model's headings are the usable count for numberOfAngles; the budget plan cuts from it.
    model.headings = usableAngles(settings.numberOfAngles);

    model.eaten =
        prepareEatenLayer(settings, model.width, model.height, env.pictures, env.fileExists, env.desktopColor);
    // Masked like the pictures, since the layer also becomes a desktop below.
    keepColorBits(model.eaten.layer);
    if (!model.eaten.problem.empty()) model.notes.push_back(model.eaten.problem + "; eating to the colour instead");
    // The overflow is thrown again with the desktop size and the original message inside.
    try {
        loadNibblers(model, env, host, rotate, memoryBudget);
    } catch (const OverflowError& e) {
        throw OverflowError(
            overflowOnDesktop(model.width, model.height, std::string("the start-up failed (") + e.what() + ")"));
    }
    // The desktop is the photograph when there is one, else the image to eat to when that mode
    // loaded it, else a surface of the eat colour.
    if (desktop) {
        model.desktop = std::move(*desktop);
    } else if (model.eaten.eatMode == kEatToImage && !model.eaten.layer.empty()) {
        model.desktop = model.eaten.layer;
    } else {
        model.desktop = Surface(width, height, model.eaten.eatColor);
    }
    keepColorBits(model.desktop);
}

}  // namespace

void startSaver(SaverModel& model, const Settings& settings, Surface desktop, const SaverEnvironment& env,
                SpriteHost& host, const StripRotation& rotate, std::uint64_t memoryBudget) {
    // The sides are read before the desktop is moved into startOn.
    const std::int32_t width = desktop.width(), height = desktop.height();
    startOn(model, settings, width, height, std::move(desktop), env, host, rotate, memoryBudget);
}

void startSaverWithoutDesktop(SaverModel& model, const Settings& settings, std::int32_t width, std::int32_t height,
                              const SaverEnvironment& env, SpriteHost& host, const StripRotation& rotate,
                              std::uint64_t memoryBudget) {
    startOn(model, settings, width, height, std::nullopt, env, host, rotate, memoryBudget);
}

// Sprites hold pointers to the host and the random source, so after either changes every sprite
// must be pointed at the new ones; hunger is reread from the model's settings.
void rebindNibblers(SaverModel& model, SpriteHost& host, RandomSource& random) {
    for (Sprite& n : model.nibblers) n.setContext({&host, &random, model.settings.hunger});
}

}  // namespace nib
