#include "win32/system_picture_loader.hpp"

#include <windows.h>
#include <objbase.h>
#include <ocidl.h>
#include <olectl.h>
#include <wincodec.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/file_read.hpp"
#include "base/path_text.hpp"
#include "graphics/picture_header.hpp"
#include "win32/gdi.hpp"
#include "win32/owned.hpp"
#include "win32/text.hpp"

namespace nib::win32 {

namespace {

// A stream over a copy of the bytes; the stream owns its memory.
bool makeStream(std::string_view bytes, ComPtr<IStream>& stream) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!memory) return false;
    if (void* p = GlobalLock(memory)) {
        std::memcpy(p, bytes.data(), bytes.size());
        GlobalUnlock(memory);
    }
    if (FAILED(CreateStreamOnHGlobal(memory, TRUE, stream.out()))) {
        GlobalFree(memory);
        return false;
    }
    return true;
}

std::int32_t himetricToPixels(OLE_XSIZE_HIMETRIC himetric, int pixelsPerInch) {
    return MulDiv(himetric, pixelsPerInch, 2540);
}

// The size in pixels of a loaded OLE picture: bitmaps and icons by their own bitmaps, so they come
// out pixel-exact; metafiles by their HIMETRIC extent at the screen's resolution.
SIZE pictureSize(IPicture& picture) {
    SHORT type = PICTYPE_UNINITIALIZED;
    picture.get_Type(&type);
    OLE_HANDLE handle = 0;
    picture.get_Handle(&handle);
    const auto h = reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(handle));
    if (type == PICTYPE_BITMAP) {
        BITMAP bm{};
        if (GetObjectW(h, sizeof bm, &bm)) return {bm.bmWidth, bm.bmHeight};
    } else if (type == PICTYPE_ICON) {
        ICONINFO info{};
        if (GetIconInfo(static_cast<HICON>(h), &info)) {
            BITMAP bm{};
            SIZE size{};
            if (info.hbmColor && GetObjectW(info.hbmColor, sizeof bm, &bm)) {
                size = {bm.bmWidth, bm.bmHeight};
            } else if (info.hbmMask && GetObjectW(info.hbmMask, sizeof bm, &bm)) {
                size = {bm.bmWidth, bm.bmHeight / 2};  // monochrome: AND and XOR masks stacked
            }
            if (info.hbmColor) DeleteObject(info.hbmColor);
            if (info.hbmMask) DeleteObject(info.hbmMask);
            if (size.cx > 0) return size;
        }
    }
    OLE_XSIZE_HIMETRIC w = 0;
    OLE_YSIZE_HIMETRIC hm = 0;
    picture.get_Width(&w);
    picture.get_Height(&hm);
    const WindowDC screen(nullptr);
    return {himetricToPixels(w, GetDeviceCaps(screen.get(), LOGPIXELSX)),
            himetricToPixels(hm, GetDeviceCaps(screen.get(), LOGPIXELSY))};
}

// The picture, or why its declared size is refused; neither when the decoder cannot read it.
LoadedPicture loadWithOle(std::string_view bytes, const PictureLimits& limits) {
    ComPtr<IStream> stream;
    if (!makeStream(bytes, stream)) return {};
    ComPtr<IPicture> picture;
    if (FAILED(OleLoadPicture(stream.get(), static_cast<LONG>(bytes.size()), FALSE, IID_IPicture, picture.outVoid())) ||
        !picture) {
        return {};
    }
    const SIZE size = pictureSize(*picture.get());
    if (size.cx <= 0 || size.cy <= 0) return {};
    // A metafile's canvas is ours to make: refused before it is.
    if (std::string problem = sizeProblem(size.cx, size.cy, limits); !problem.empty()) return {{}, std::move(problem)};
    DibSection canvas(size.cx, size.cy);  // starts black: transparent parts stay black
    if (!canvas) return {};
    OLE_XSIZE_HIMETRIC w = 0;
    OLE_YSIZE_HIMETRIC h = 0;
    picture->get_Width(&w);
    picture->get_Height(&h);
    // Source coordinates run bottom-up in HIMETRIC, hence the flipped origin and height.
    if (FAILED(picture->Render(canvas.dc(), 0, 0, size.cx, size.cy, 0, h, w, -h, nullptr))) return {};
    return {canvas.toSurface(), {}};
}

LoadedPicture loadWithWic(std::string_view bytes, const PictureLimits& limits) {
    ComPtr<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                factory.outVoid()))) {
        return {};
    }
    ComPtr<IStream> stream;
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    ComPtr<IWICFormatConverter> converter;
    if (!makeStream(bytes, stream) ||
        FAILED(
            factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.out())) ||
        FAILED(decoder->GetFrame(0, frame.out()))) {
        return {};
    }
    // The frame's size comes from its header; nothing is decoded before CopyPixels.
    UINT frameWidth = 0;
    UINT frameHeight = 0;
    if (FAILED(frame->GetSize(&frameWidth, &frameHeight))) return {};
    if (std::string problem = sizeProblem(frameWidth, frameHeight, limits); !problem.empty())
        return {{}, std::move(problem)};
    if (FAILED(factory->CreateFormatConverter(converter.out())) ||
        // Premultiplied alpha over black: transparent parts become black, as with the OLE path.
        FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom))) {
        return {};
    }
    UINT width = 0;
    UINT height = 0;
    if (FAILED(converter->GetSize(&width, &height)) || !sizeProblem(width, height, limits).empty()) return {};
    Surface out(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
    const UINT stride = width * 4;
    if (FAILED(converter->CopyPixels(nullptr, stride, stride * height, reinterpret_cast<BYTE*>(out.data())))) {
        return {};
    }
    for (std::int32_t y = 0; y < out.height(); ++y) {
        Pixel* row = out.row(y);
        for (std::int32_t x = 0; x < out.width(); ++x) row[x] &= kColorBits;
    }
    return {std::move(out), {}};
}

}  // namespace

SystemPictureLoader::SystemPictureLoader() {
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    comJoined_ = SUCCEEDED(hr);  // S_FALSE (already joined) must be balanced too
}

SystemPictureLoader::~SystemPictureLoader() {
    if (comJoined_) CoUninitialize();
}

LoadedPicture SystemPictureLoader::load(const std::string& path, const PictureLimits& limits) const {
    const auto failure = [&](const std::string& cause) {
        return LoadedPicture{{}, "Win32: cannot load " + path + ": " + cause};
    };
    // Only an ordinary file is read: a device (CON, COM1) or a pipe could wait for ever.
    const FileBytes file = readFileBytes(pathFromUtf8(path), limits.maxFileBytes());
    if (!file.ok()) return failure(file.cause);
    if (file.bytes.empty()) return failure("the file is empty");
    const std::string_view bytes = file.bytes;
    if (std::string beyond = dataBeyondFile(bytes, bytes.size()); !beyond.empty()) return failure(beyond);
    // The OLE loader decodes a whole BMP, JPEG or GIF before it tells the size: their headers
    // are read here first, so that a few bytes declaring a giant picture cost nothing.
    if (const auto declared = declaredPictureSize(bytes)) {
        if (std::string problem = sizeProblem(declared->width, declared->height, limits); !problem.empty()) {
            return failure(problem);
        }
    }
    for (const auto decode : {loadWithOle, loadWithWic}) {
        LoadedPicture decoded = decode(bytes, limits);
        if (decoded.ok()) return decoded;
        if (!decoded.problem.empty()) return failure(decoded.problem);  // the decoder stopped at the declared size
    }
    return failure("the system cannot decode it");
}

}  // namespace nib::win32
