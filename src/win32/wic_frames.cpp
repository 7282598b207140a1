/*
 * Decodes picture files through the Windows Imaging Component into non-premultiplied pixels, and
 * writes surfaces out as PNG. loadFrames reads the whole file into memory and checks its declared
 * size and GIF layout against the limits before any decoding, then decodes from that memory. A
 * still picture gives its first frame alone. A GIF gives one full-screen picture per frame, each
 * composed on a running canvas from the frame's patch at the place the file gives. Both functions
 * use COM objects, so COM must be joined on the calling thread, which a WicFrameLoader does for
 * its own life.
 */
#include "win32/wic_frames.hpp"

#include <windows.h>
#include <objbase.h>
#include <wincodec.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "base/file_read.hpp"
#include "base/path_text.hpp"
#include "graphics/gif_structure.hpp"
#include "graphics/picture_header.hpp"
#include "win32/owned.hpp"
#include "win32/text.hpp"

namespace nib::win32 {
namespace {

// A frame's pixels as non-premultiplied BGRA, which is 0xAARRGGBB in memory.
bool framePixels(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame, UINT width, UINT height,
                 std::vector<Rgba>& pixels) {
    // Converting to 32bppBGRA brings every source format, paletted or not, out in one layout that
    // matches Rgba's memory order.
    ComPtr<IWICFormatConverter> converter;
    if (FAILED(factory->CreateFormatConverter(converter.out())) ||
        FAILED(converter->Initialize(frame, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom))) {
        return false;
    }
    // The buffer is packed, rows one after another with no padding: for a 100 x 50 frame the
    // stride is 400 bytes, and CopyPixels fills 20,000 bytes, exactly the vector's size.
    pixels.assign(static_cast<std::size_t>(width) * height, 0);
    const UINT stride = width * 4;
    return SUCCEEDED(converter->CopyPixels(nullptr, stride, stride * height, reinterpret_cast<BYTE*>(pixels.data())));
}

}  // namespace

// comJoined_ is set only when the join succeeded, so the destructor balances exactly that one
// CoInitializeEx; a thread already joined in another apartment mode fails here and is left as it
// was.
WicFrameLoader::WicFrameLoader() { comJoined_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)); }

WicFrameLoader::~WicFrameLoader() {
    if (comJoined_) CoUninitialize();
}

LoadedFrames WicFrameLoader::loadFrames(const std::string& path, const PictureLimits& limits) const {
    const auto failure = [&](const std::string& cause) {
        return LoadedFrames{{}, "Win32: cannot load " + path + ": " + cause};
    };
    // Only an ordinary file is read: a device (CON, COM1) or a pipe could wait for ever.
    const FileBytes file = readFileBytes(pathFromUtf8(path), limits.maxFileBytes());
    if (!file.ok()) return failure(file.cause);
    if (file.bytes.empty()) return failure("the file is empty");
    const std::string& bytes = file.bytes;
    // Each check returns an empty string when it finds nothing and the cause otherwise; the first
    // non-empty one ends the load before the imaging component sees the bytes.
    if (std::string beyond = dataBeyondFile(bytes, bytes.size()); !beyond.empty()) return failure(beyond);
    // A header whose size cannot be read is not refused here; every frame's size is checked again
    // before its pixels are decoded.
    if (const auto declared = declaredPictureSize(bytes)) {
        if (std::string problem = sizeProblem(declared->width, declared->height, limits); !problem.empty()) {
            return failure(problem);
        }
    }

    // Refused as on Linux, where the decoder cannot compose such a frame safely.
    if (const auto gifFile = gifLayout(bytes)) {
        if (std::string why = misplacedImage(*gifFile); !why.empty()) return failure(why);
    }

    // Declared after file, so these COM objects are released before the bytes the stream reads
    // from are freed.
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IWICStream> stream;
    ComPtr<IWICBitmapDecoder> decoder;
    // The stream reads the loaded bytes where they lie; the const_cast only meets the API's
    // signature.
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                factory.outVoid())) ||
        FAILED(factory->CreateStream(stream.out())) ||
        FAILED(stream->InitializeFromMemory(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                                            static_cast<DWORD>(bytes.size())))) {
        return failure("the imaging component is not available");
    }
    if (FAILED(
            factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.out()))) {
        return failure("it is not a picture the system can decode");
    }
    GUID container{};
    decoder->GetContainerFormat(&container);
    // A file is treated as an animation only when the system calls it a GIF and gifLayout also
    // parses it, since places and disposals come from that parse.
    const bool gif = IsEqualGUID(container, GUID_ContainerFormatGif) != FALSE && gifLayout(bytes).has_value();
    UINT count = 0;
    if (FAILED(decoder->GetFrameCount(&count)) || count == 0) return failure("it holds no picture");
    // Other formats' further frames are other pictures (an icon's sizes), not an animation.
    if (!gif) count = 1;

    // A GIF's frames are patches on its logical screen: each is drawn over what the previous left,
    // and then disposed of as it says (2: cleared, 3: put back as it was). Places and disposal
    // come from the file itself: Wine's metadata readers give the first frame's disposal only.
    const std::optional<GifLayout> layout = gif ? gifLayout(bytes) : std::nullopt;
    // Capping the count at the images gifLayout found keeps layout->images[i] valid for every
    // frame the loop reads: 12 decoded frames with 10 parsed images give 10 frames.
    if (layout) count = std::min<UINT>(count, static_cast<UINT>(layout->images.size()));
    if (count == 0) return failure("it holds no picture");
    // Zero when there is no layout; the canvas then takes the first frame's own size.
    const UINT screenWidth = layout ? static_cast<UINT>(layout->screenWidth) : 0;
    const UINT screenHeight = layout ? static_cast<UINT>(layout->screenHeight) : 0;
    LoadedFrames out;
    RgbaPicture canvas;
    // Every GIF frame costs a whole canvas, since each is stored as a full picture: a 500 x 400
    // screen with 10 frames counts 2,000,000 pixels against maxPixels.
    std::int64_t pixels = 0;
    for (UINT i = 0; i < count; ++i) {
        ComPtr<IWICBitmapFrameDecode> frame;
        UINT width = 0, height = 0;
        if (FAILED(decoder->GetFrame(i, frame.out())) || FAILED(frame->GetSize(&width, &height))) {
            return failure("frame " + std::to_string(i + 1) + " cannot be read");
        }
        // Checked before the pixels are decoded, as the header check covers only what the file
        // declares as a whole.
        if (std::string problem = sizeProblem(width, height, limits); !problem.empty()) return failure(problem);
        std::vector<Rgba> patch;
        if (!framePixels(factory.get(), frame.get(), width, height, patch)) {
            return failure("frame " + std::to_string(i + 1) + " cannot be decoded");
        }
        // A still picture keeps its first frame only; count is already 1, so the break just leaves
        // early.
        if (!gif) {
            RgbaPicture still(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
            still.pixels = std::move(patch);
            out.frames.push_back(std::move(still));
            break;
        }
        const GifImage& place = layout->images[i];
        const auto left = static_cast<UINT>(place.left), top = static_cast<UINT>(place.top);
        const std::int32_t disposal = place.disposal;
        // Made once, at the first frame, and kept across frames so each patch is drawn over what
        // came before.
        if (canvas.pixels.empty()) {
            const auto w = static_cast<std::int32_t>(screenWidth != 0 ? screenWidth : width);
            const auto h = static_cast<std::int32_t>(screenHeight != 0 ? screenHeight : height);
            if (std::string problem = sizeProblem(w, h, limits); !problem.empty()) return failure(problem);
            canvas = RgbaPicture(w, h);
        }
        pixels += std::int64_t{canvas.width} * canvas.height;
        if (pixels > limits.maxPixels) {
            return failure("its frames hold more than the " + std::to_string(limits.maxPixels) +
                           " pixels allowed together");
        }
        // Disposal 3 needs the canvas as it was before this frame is drawn; other disposals skip
        // the copy.
        const RgbaPicture before = disposal == 3 ? canvas : RgbaPicture{};
        for (UINT y = 0; y < height; ++y) {
            for (UINT x = 0; x < width; ++x) {
                // In 64 bits, so a place plus an offset cannot wrap. Parts of a patch beyond the
                // canvas are dropped: a 20-wide patch at left 490 on a 500-wide canvas draws its
                // first 10 columns.
                const std::int64_t cx = std::int64_t{left} + x, cy = std::int64_t{top} + y;
                const Rgba p = patch[static_cast<std::size_t>(y) * width + x];
                // A pixel with zero alpha leaves the canvas as it was, so a GIF's transparent
                // pixels show the frame below; any other alpha replaces it.
                if (cx < canvas.width && cy < canvas.height && (p >> 24) != 0) {
                    canvas.set(static_cast<std::int32_t>(cx), static_cast<std::int32_t>(cy), p);
                }
            }
        }
        // Stored before disposal, so disposal shapes only the canvas the next frame starts from.
        out.frames.push_back(canvas);
        // Disposal 2 clears just this frame's own rectangle to 0, transparent black; any value
        // other than 2 or 3 keeps the canvas as drawn.
        if (disposal == 2) {
            for (UINT y = 0; y < height; ++y) {
                for (UINT x = 0; x < width; ++x) {
                    const std::int64_t cx = std::int64_t{left} + x, cy = std::int64_t{top} + y;
                    if (cx < canvas.width && cy < canvas.height)
                        canvas.set(static_cast<std::int32_t>(cx), static_cast<std::int32_t>(cy), 0);
                }
            }
        } else if (disposal == 3) {
            canvas = before;
        }
    }
    return out;
}

std::string saveWicPng(const Surface& picture, const std::string& path) {
    // Each failure names the step that failed; an empty string means success.
    const auto failure = [&](const char* step) { return "Win32: cannot write " + path + ": " + step + " failed"; };
    if (picture.empty()) return "Win32: no picture to save to " + path;
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IWICStream> stream;
    ComPtr<IWICBitmapEncoder> encoder;
    ComPtr<IWICBitmapFrameEncode> frame;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                factory.outVoid()))) {
        return failure("starting the imaging component");
    }
    if (FAILED(factory->CreateStream(stream.out())) ||
        FAILED(stream->InitializeFromFilename(widen(path).c_str(), GENERIC_WRITE))) {
        return failure("opening the file");
    }
    if (FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.out())) ||
        FAILED(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache)) ||
        FAILED(encoder->CreateNewFrame(frame.out(), nullptr)) || FAILED(frame->Initialize(nullptr))) {
        return failure("starting the PNG encoder");
    }
    // SetPixelFormat is given our format and may answer with the one the encoder will write, which
    // the test below reads.
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGR;
    const auto w = static_cast<UINT>(picture.width()), h = static_cast<UINT>(picture.height());
    if (FAILED(frame->SetSize(w, h)) || FAILED(frame->SetPixelFormat(&format))) return failure("setting the size");
    // The encoder may want another layout than ours (24-bit): it is told ours, and converts.
    std::vector<Pixel> rows(static_cast<std::size_t>(w) * h);
    // Rows are copied into one packed buffer, since WritePixels and CreateBitmapFromMemory take a
    // single stride of w * 4 bytes and the surface gives its rows one at a time.
    for (std::int32_t y = 0; y < picture.height(); ++y) {
        std::memcpy(rows.data() + static_cast<std::size_t>(y) * w, picture.row(y), static_cast<std::size_t>(w) * 4);
    }
    // When the encoder kept our format the rows go in directly; otherwise a bitmap in our format
    // is handed over and WriteSource converts it.
    if (IsEqualGUID(format, GUID_WICPixelFormat32bppBGR)) {
        if (FAILED(frame->WritePixels(h, w * 4, w * 4 * h, reinterpret_cast<BYTE*>(rows.data()))))
            return failure("writing the pixels");
    } else {
        ComPtr<IWICBitmap> bitmap;
        if (FAILED(factory->CreateBitmapFromMemory(w, h, GUID_WICPixelFormat32bppBGR, w * 4, w * 4 * h,
                                                   reinterpret_cast<BYTE*>(rows.data()), bitmap.out())) ||
            FAILED(frame->WriteSource(bitmap.get(), nullptr))) {
            return failure("writing the pixels");
        }
    }
    // The frame is committed before the encoder, which then finishes the file.
    if (FAILED(frame->Commit()) || FAILED(encoder->Commit())) return failure("finishing the file");
    return {};
}

}  // namespace nib::win32
