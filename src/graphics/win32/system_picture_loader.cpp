/*
 * Decodes a picture file on Windows into a Surface of 0x00RRGGBB pixels. load reads the whole file
 * into memory, then hands a copy of the bytes as a global-memory stream first to the OLE picture
 * loader and, only if that fails, to the Windows Imaging Component. Both paths draw or convert
 * over black, so transparent parts come out black. The loader joins COM on its thread in the
 * constructor and leaves it in the destructor; the WIC factory is made through CoCreateInstance,
 * which needs COM joined. Every COM interface is held in a ComPtr that releases it when it goes
 * out of scope.
 */
#include "graphics/win32/system_picture_loader.hpp"

#include <windows.h>
#include <objbase.h>
#include <ocidl.h>
#include <olectl.h>
#include <wincodec.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "graphics/win32/gdi.hpp"
#include "system/win32/text.hpp"

namespace nib::win32 {

namespace {

// A COM interface pointer released on destruction.
template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() {
        if (p_) p_->Release();
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    // Hands the address of the held pointer to a creating call without releasing what it holds, so
    // use it only on an empty ComPtr.
    T** out() { return &p_; }
    void** outVoid() { return reinterpret_cast<void**>(&p_); }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

// Gives nullopt when the file cannot be opened or a read fails, and an empty vector for an empty
// file; load reports those two cases with different messages.
std::optional<std::vector<char>> readFile(const std::string& path) {
    std::ifstream in(widen(path).c_str(), std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return bytes;
}

// A stream over a copy of the bytes; the stream owns its memory.
bool makeStream(const std::vector<char>& bytes, ComPtr<IStream>& stream) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!memory) return false;
    if (void* p = GlobalLock(memory)) {
        std::memcpy(p, bytes.data(), bytes.size());
        GlobalUnlock(memory);
    }
    // TRUE makes the stream free the memory when it is released; only when creation fails is the
    // memory still this function's to free.
    if (FAILED(CreateStreamOnHGlobal(memory, TRUE, stream.out()))) {
        GlobalFree(memory);
        return false;
    }
    return true;
}

std::int32_t himetricToPixels(OLE_XSIZE_HIMETRIC himetric, int pixelsPerInch) {
    // 2540 HIMETRIC units (hundredths of a millimetre) make an inch, and MulDiv rounds: 2646 at 96
    // pixels per inch gives 254016 / 2540 = 100.
    return MulDiv(himetric, pixelsPerInch, 2540);
}

// The size in pixels of a loaded OLE picture: bitmaps and icons by their own bitmaps, so they come
// out pixel-exact; metafiles by their HIMETRIC extent at the screen's resolution.
SIZE pictureSize(IPicture& picture) {
    SHORT type = PICTYPE_UNINITIALIZED;
    // If get_Type fails, type stays PICTYPE_UNINITIALIZED and the size comes from the HIMETRIC
    // extent below.
    picture.get_Type(&type);
    OLE_HANDLE handle = 0;
    picture.get_Handle(&handle);
    const auto h = reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(handle));
    if (type == PICTYPE_BITMAP) {
        BITMAP bm{};
        if (GetObjectW(h, sizeof bm, &bm)) return {bm.bmWidth, bm.bmHeight};
    } else if (type == PICTYPE_ICON) {
        ICONINFO info{};
        // GetIconInfo hands back bitmaps the caller owns, so both are deleted once measured.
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
            // An icon with neither bitmap readable falls through to the HIMETRIC size.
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

std::optional<Surface> loadWithOle(const std::vector<char>& bytes) {
    ComPtr<IStream> stream;
    if (!makeStream(bytes, stream)) return std::nullopt;
    ComPtr<IPicture> picture;
    if (FAILED(OleLoadPicture(stream.get(), static_cast<LONG>(bytes.size()), FALSE, IID_IPicture, picture.outVoid())) ||
        !picture) {
        return std::nullopt;
    }
    const SIZE size = pictureSize(*picture.get());
    if (size.cx <= 0 || size.cy <= 0) return std::nullopt;
    DibSection canvas(size.cx, size.cy);  // starts black: transparent parts stay black
    if (!canvas) return std::nullopt;
    // Render takes its source rectangle in HIMETRIC, so the extent is read even when the pixel
    // size came from a bitmap.
    OLE_XSIZE_HIMETRIC w = 0;
    OLE_YSIZE_HIMETRIC h = 0;
    picture->get_Width(&w);
    picture->get_Height(&h);
    // Source coordinates run bottom-up in HIMETRIC, hence the flipped origin and height.
    if (FAILED(picture->Render(canvas.dc(), 0, 0, size.cx, size.cy, 0, h, w, -h, nullptr))) return std::nullopt;
    return canvas.toSurface();
}

std::optional<Surface> loadWithWic(const std::vector<char>& bytes) {
    ComPtr<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                factory.outVoid()))) {
        return std::nullopt;
    }
    ComPtr<IStream> stream;
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    ComPtr<IWICFormatConverter> converter;
    if (!makeStream(bytes, stream) ||
        FAILED(factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.out())) ||
        FAILED(decoder->GetFrame(0, frame.out())) || FAILED(factory->CreateFormatConverter(converter.out())) ||
        // Premultiplied alpha over black: transparent parts become black, as with the OLE path.
        FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom))) {
        return std::nullopt;
    }
    UINT width = 0;
    UINT height = 0;
    // Keeps width * height * 4 below 2^31, so the byte stride, the buffer size and the Surface's
    // int32 sizes cannot overflow; for example, a height of 1000 allows at most 536870 columns.
    if (FAILED(converter->GetSize(&width, &height)) || width == 0 || height == 0 || width > 0x7FFF'FFFF / 4 / height) {
        return std::nullopt;
    }
    Surface out(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
    const UINT stride = width * 4;
    // The converter writes into the Surface's own memory. PBGRA bytes B, G, R, A read as one
    // little-endian word put red in bits 16 to 23, as Pixel does. The stride equals the width in
    // bytes, so rows are packed like the Surface's.
    if (FAILED(converter->CopyPixels(nullptr, stride, stride * height, reinterpret_cast<BYTE*>(out.data())))) {
        return std::nullopt;
    }
    for (std::int32_t y = 0; y < out.height(); ++y) {
        Pixel* row = out.row(y);
        // The converter leaves alpha in the top byte of each word; masking with kColorBits keeps
        // only the bits it selects.
        for (std::int32_t x = 0; x < out.width(); ++x) row[x] &= kColorBits;
    }
    return out;
}

}  // namespace

SystemPictureLoader::SystemPictureLoader() {
    // A thread already joined in another apartment returns a failure here, so the destructor does
    // not leave COM for it.
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    comJoined_ = SUCCEEDED(hr);  // S_FALSE (already joined) must be balanced too
}

SystemPictureLoader::~SystemPictureLoader() {
    if (comJoined_) CoUninitialize();
}

LoadedPicture SystemPictureLoader::load(const std::string& path) const {
    const auto bytes = readFile(path);
    if (!bytes) return {{}, "Pictures: cannot read " + path};
    if (bytes->empty()) return {{}, "Pictures: " + path + " is empty"};
    // OLE is tried first; WIC sees only bytes that OLE could not decode.
    if (auto picture = loadWithOle(*bytes)) return {std::move(*picture), {}};
    if (auto picture = loadWithWic(*bytes)) return {std::move(*picture), {}};
    return {{}, "Pictures: the system cannot decode " + path};
}

}  // namespace nib::win32
