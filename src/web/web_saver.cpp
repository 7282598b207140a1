// The browser shell: the saver's core behind a few C functions that the page's script calls.
//
// The page decodes every picture itself (createImageBitmap) and hands the pixels in as RGBA
// under the path the settings name; nibbler files and the settings file lie in the module's
// in-memory file system. Frames are composed into the core's pixel format and converted to the
// canvas' RGBA only inside the rectangles that changed; the page puts exactly those back.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <random>
#include <span>
#include <string_view>
#include <string>
#include <vector>

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

#include "posix/local_time.hpp"
#include "engine/sprite.hpp"
#include "graphics/picture_loader.hpp"
#include "graphics/rgba_picture.hpp"
#include "graphics/surface.hpp"
#include "kinds/kind_maker.hpp"
#include "screen/ending_rules.hpp"
#include "platform/platform.hpp"
#include "screen/run_setup.hpp"
#include "screen/saver_screen.hpp"
#include "settings/project_info.hpp"
#include "settings/settings_file.hpp"

#define NIB_EXPORT extern "C" __attribute__((used, visibility("default")))

namespace {

std::uint32_t overBlack(std::uint32_t c, std::uint32_t a) { return (c * a + 127) / 255; }

nib::Surface fromRgba(const std::uint8_t* rgba, std::int32_t width, std::int32_t height) {
    nib::Surface picture(width, height);
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* in = rgba + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4;
        nib::Pixel* out = picture.row(y);
        for (std::int32_t x = 0; x < width; ++x, in += 4) {
            out[x] = (overBlack(in[0], in[3]) << 16) | (overBlack(in[1], in[3]) << 8) | overBlack(in[2], in[3]);
        }
    }
    return picture;
}

// Pictures the page decoded, by the path the settings give them.
class DecodedPictures final : public nib::PictureLoader {
public:
    nib::LoadedPicture load(const std::string& path, const nib::PictureLimits& limits) const override {
        const auto found = pictures_.find(path);
        if (found == pictures_.end()) return {{}, "browser: no picture was given for " + path};
        const nib::Surface& picture = found->second;
        if (std::string refusal = nib::sizeProblem(picture.width(), picture.height(), limits); !refusal.empty()) {
            return {{}, "browser: " + path + ": " + refusal};
        }
        return {picture, {}};
    }
    bool has(const std::string& path) const { return pictures_.count(path) != 0; }
    void add(const std::string& path, nib::Surface picture) { pictures_[path] = std::move(picture); }
    void clear() { pictures_.clear(); }

private:
    std::map<std::string, nib::Surface> pictures_;
};

// What the browser supplies to the core. The page's files live in the module's memory.
class WebPlatform final : public nib::PlatformHooks {
public:
    double localSecondOfDay(long long secondsSinceEpoch) const override {
        return nib::posix::localSecondOfDay(secondsSinceEpoch);  // the browser's time zone
    }
    std::uint64_t freshSeed() const override {
        std::random_device entropy;  // the browser's crypto.getRandomValues
        return (std::uint64_t{entropy()} << 32) | entropy();
    }
    nib::Platform conventions() const override { return nib::Platform::posix; }
    std::filesystem::path executableFolder() const override { return {}; }
    std::optional<std::filesystem::path> environmentVariable(std::string_view) const override { return std::nullopt; }
    bool fileExists(const std::string& path) const override {
        std::error_code ec;
        return pictures_.has(path) || std::filesystem::is_regular_file(path, ec);
    }
    const nib::PictureLoader& pictures() const override { return pictures_; }
    std::optional<nib::Pixel> desktopColor() const override { return std::nullopt; }

    DecodedPictures& decoded() { return pictures_; }

private:
    DecodedPictures pictures_;
};

// The canvas: frames are composed in the core's pixel format and copied into the canvas' RGBA
// only inside the rectangles presented; the page puts exactly those on the canvas.
class CanvasTarget final : public nib::FrameTarget {
public:
    CanvasTarget(std::int32_t width, std::int32_t height)
        : pixels_(width, height), rgba_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0) {}
    nib::SurfaceView acquire() override { return pixels_; }
    void present(std::span<const nib::Rect> changed) override {
        const auto start = std::chrono::steady_clock::now();
        rects_.clear();
        for (const nib::Rect& r : changed) {
            toRgba(r);
            rects_.insert(rects_.end(), {r.x, r.y, r.w, r.h});
        }
        copyMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    double lastCopyMs() const { return copyMs_; }
    const std::uint8_t* rgba() const { return rgba_.data(); }
    const std::vector<std::int32_t>& rects() const { return rects_; }

private:
    void toRgba(const nib::Rect& r) {
        const std::size_t width = static_cast<std::size_t>(pixels_.width());
        for (std::int32_t y = r.y; y < r.bottom(); ++y) {
            const nib::Pixel* in = pixels_.row(y) + r.x;
            std::uint8_t* out =
                rgba_.data() + (static_cast<std::size_t>(y) * width + static_cast<std::size_t>(r.x)) * 4;
            std::int32_t x = 0;
#if defined(__wasm_simd128__)
            // Four pixels at a time: 0x00RRGGBB is B, G, R, 0 in memory; the canvas wants R, G, B, 255.
            const v128_t opaque = wasm_i32x4_splat(static_cast<std::int32_t>(0xFF000000u));
            for (; x + 4 <= r.w; x += 4, out += 16) {
                const v128_t p = wasm_v128_load(in + x);
                wasm_v128_store(
                    out, wasm_v128_or(wasm_i8x16_shuffle(p, p, 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15),
                                      opaque));
            }
#endif
            for (; x < r.w; ++x, out += 4) {
                const nib::Pixel p = in[x];
                out[0] = static_cast<std::uint8_t>(p >> 16);
                out[1] = static_cast<std::uint8_t>(p >> 8);
                out[2] = static_cast<std::uint8_t>(p);
                out[3] = 255;
            }
        }
    }

    nib::Surface pixels_;
    std::vector<std::uint8_t> rgba_;
    std::vector<std::int32_t> rects_;  // x, y, w, h of each rectangle presented last
    double copyMs_ = 0;                // the time the last present took
};

struct Run {
    std::unique_ptr<CanvasTarget> canvas;
    std::unique_ptr<nib::SaverRun> saver;
    std::string notes;
    double coreMs = 0;  // the last tick's time in the core, and in the copy for the canvas
    double copyMs = 0;
};

WebPlatform gPlatform;
std::unique_ptr<Run> gRun;
nib::EndingRules gEnding;
std::string gError;

}  // namespace

// Memory for the page to fill (pictures, text); freed with nib_free.
NIB_EXPORT void* nib_alloc(std::size_t bytes) { return ::operator new(bytes, std::nothrow); }
NIB_EXPORT void nib_free(void* memory) { ::operator delete(memory); }

// Hands in a picture decoded by the page as width x height RGBA pixels, under `path`.
NIB_EXPORT void nib_add_picture(const char* path, const std::uint8_t* rgba, std::int32_t width, std::int32_t height) {
    gPlatform.decoded().add(path, fromRgba(rgba, width, height));
}
NIB_EXPORT void nib_clear_pictures() { gPlatform.decoded().clear(); }

// Makes a kind, as nibblers-make-kind does with its defaults, from `frames` drawings of width x
// height RGBA pixels (not premultiplied) laid one below the other: writes `nibblerPath` and
// beside it the strip as a .bmp of the same name into the module's files (for the visitor to keep),
// and hands the strip in as a picture. 1 when a kind was made; otherwise nib_error() says why.
NIB_EXPORT int nib_make_kind(const char* nibblerPath, const std::uint8_t* rgba, std::int32_t width, std::int32_t height,
                             std::int32_t frames) {
    gError.clear();
    try {
        if (width <= 0 || height <= 0 || frames <= 0) {
            gError = "no picture to make a kind of";
            return 0;
        }
        if (std::int64_t{width} * height * frames > nib::kMaxMakerPixels) {
            gError = "too large: the drawings hold more than " + std::to_string(nib::kMaxMakerPixels / (1024 * 1024)) +
                     " M pixels together";
            return 0;
        }
        std::vector<nib::RgbaPicture> drawings;
        for (std::int32_t f = 0; f < frames; ++f) {
            nib::RgbaPicture& d = drawings.emplace_back(width, height);
            const std::uint8_t* in = rgba + static_cast<std::size_t>(f) * d.pixels.size() * 4;
            for (nib::Rgba& p : d.pixels) {
                p = (nib::Rgba{in[3]} << 24) | (nib::Rgba{in[0]} << 16) | (nib::Rgba{in[1]} << 8) | in[2];
                in += 4;
            }
        }
        const nib::MadeKind kind = nib::makeKind(drawings, nib::KindRecipe{});
        if (!kind.ok()) {
            gError = kind.problem;
            return 0;
        }
        const std::filesystem::path nibblerFile(nibblerPath);
        std::filesystem::path strip = nibblerFile;
        strip.replace_extension(".bmp");
        std::filesystem::create_directories(nibblerFile.parent_path());
        const std::string texts[] = {nib::encodeBmp(kind.strip),
                                     nib::nibblerFileText(strip.filename().string(), kind.mouthDist, kind.minDist)};
        const std::filesystem::path paths[] = {strip, nibblerFile};
        for (int i = 0; i < 2; ++i) {
            std::ofstream file(paths[i], std::ios::binary | std::ios::trunc);
            file.write(texts[i].data(), static_cast<std::streamsize>(texts[i].size()));
            if (!file.flush()) {
                gError = "cannot write " + paths[i].string();
                return 0;
            }
        }
        gPlatform.decoded().add(strip.string(), kind.strip);
        return 1;
    } catch (const std::exception& e) {
        gError = e.what();
        return 0;
    }
}

// Starts a run on the desktop given as RGBA pixels, with the settings file at `settingsPath` of
// the module's file system (missing or broken: the defaults). A repeatable run (`repeatable` 1)
// draws from the seed with a clock that stands still, as the native render tool does; otherwise
// from a fresh seed and the local time. 1 when it started; otherwise nib_error() says why.
NIB_EXPORT int nib_start(const std::uint8_t* desktopRgba, std::int32_t width, std::int32_t height,
                         const char* settingsPath, int repeatable, std::uint32_t seedLow, std::uint32_t seedHigh) {
    gRun.reset();
    gError.clear();
    try {
        auto run = std::make_unique<Run>();
        nib::LoadedSettings loaded = nib::readSettingsFile(settingsPath);
        if (!loaded.problem.empty()) run->notes += loaded.problem + "\n";
        nib::RunRequest request{std::move(loaded.settings), std::nullopt};
        if (repeatable != 0) request.seed = (std::uint64_t{seedHigh} << 32) | seedLow;
        run->canvas = std::make_unique<CanvasTarget>(width, height);
        run->saver = nib::prepareRun(gPlatform, request, fromRgba(desktopRgba, width, height), *run->canvas);
        for (const std::string& note : run->saver->screen().notes()) run->notes += note + "\n";
        // The first frame, the desktop itself, is composed but not presented: the page shows it whole.
        const nib::Rect whole{0, 0, width, height};
        run->canvas->present({&whole, 1});
        gRun = std::move(run);
        gEnding = {};
        return 1;
    } catch (const std::exception& e) {
        gError = e.what();
        return 0;
    }
}

// One tick; the number of changed rectangles (nib_rects), or -1 when the run failed (nib_error).
NIB_EXPORT int nib_tick() {
    if (!gRun) return -1;
    try {
        const auto start = std::chrono::steady_clock::now();
        gRun->saver->screen().animate();
        const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
        gRun->copyMs = gRun->canvas->lastCopyMs();
        gRun->coreMs = spent.count() - gRun->copyMs;
        return static_cast<int>(gRun->canvas->rects().size() / 4);
    } catch (const std::exception& e) {
        gError = e.what();
        gRun.reset();
        return -1;
    }
}

NIB_EXPORT void nib_stop() { gRun.reset(); }
NIB_EXPORT const std::int32_t* nib_rects() { return gRun ? gRun->canvas->rects().data() : nullptr; }
NIB_EXPORT const std::uint8_t* nib_rgba() { return gRun ? gRun->canvas->rgba() : nullptr; }
// Where the last tick's time went, in milliseconds: the core's tick, the copy for the canvas.
NIB_EXPORT double nib_last_core_ms() { return gRun ? gRun->coreMs : 0; }
NIB_EXPORT double nib_last_copy_ms() { return gRun ? gRun->copyMs : 0; }
NIB_EXPORT int nib_interval() { return gRun ? gRun->saver->settings().interval : 0; }
// Where the program is released, for the page's "Install it".
NIB_EXPORT const char* nib_releases_address() {
    static const std::string address = std::string(nib::kProjectWebAddress) + "/releases";
    return address.c_str();
}
NIB_EXPORT int nib_nibbler_count() { return gRun ? static_cast<int>(gRun->saver->screen().nibblers().size()) : 0; }
NIB_EXPORT const char* nib_error() { return gError.c_str(); }
NIB_EXPORT const char* nib_notes() { return gRun ? gRun->notes.c_str() : ""; }

// The real saver's ending rules for the full-screen run: 1 when this input ends it.
NIB_EXPORT int nib_end_on_key() { return gEnding.keyDown() ? 1 : 0; }
NIB_EXPORT int nib_end_on_click() { return gEnding.click() ? 1 : 0; }
NIB_EXPORT int nib_end_on_wheel() { return gEnding.wheel() ? 1 : 0; }
NIB_EXPORT int nib_end_on_move(float x, float y) { return gEnding.mouseMove(x, y) ? 1 : 0; }
