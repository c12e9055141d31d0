/*
 * Talks to the X server over the xcb connection that Qt already holds, and fetches it anew through
 * connection() for each operation instead of storing it. Grabbing reads pixels from the root
 * window and falls back to Qt when the direct way does not fit. The window search walks the stack
 * from the top down and looks inside a frame for its client. Hot keys run in two halves that share
 * m_grabs: add() registers a key with the server and records it, and nativeEventFilter() matches
 * incoming key presses against those records.
 */
#include "frametools/capture/X11Screen.h"

#include "frametools/FrameImageBridge.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace capture {

namespace {

// libxcb allocates replies with malloc, so they must go back through free, not delete.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// The connection belongs to Qt: callers must not close it, and must expect null without an
// application or on another platform plugin.
xcb_connection_t* connection()
{
    auto* app = qGuiApp;
    if (!app || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t* c)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    return it.rem ? it.data->root : 0;
}

// The 1 asks for an existing atom only. An unknown name gives XCB_ATOM_NONE instead of creating
// it, and then no window can carry such a property.
xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    Reply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, std::uint16_t(std::strlen(name)), name), nullptr));
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Asks for zero bytes of the value, since the reply's type alone tells: it is XCB_ATOM_NONE when
// the window lacks the property.
bool hasProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t a)
{
    Reply<xcb_get_property_reply_t> r(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, a, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), nullptr));
    return r && r->type != XCB_ATOM_NONE;
}

// The client window below a top-level frame: the first window with WM_STATE, depth first.
xcb_window_t findClient(xcb_connection_t* c, xcb_window_t w, xcb_atom_t wmState, int depth)
{
    if (wmState != XCB_ATOM_NONE && hasProperty(c, w, wmState))
        return w;
    // Bounds the round trips: a depth of 3 tests the window itself and three levels below it.
    if (depth <= 0)
        return 0;
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
    if (!tree)
        return 0;
    const xcb_window_t* kids = xcb_query_tree_children(tree.get());
    const int n = xcb_query_tree_children_length(tree.get());
    // The server lists children bottom to top, so counting down tries the topmost first.
    for (int i = n - 1; i >= 0; --i)
        if (xcb_window_t found = findClient(c, kids[i], wmState, depth - 1))
            return found;
    return 0;
}

// A window's own x and y are relative to its parent, which may be a frame. Translating its corner
// (0, 0) to the root gives the screen position; the size leaves the border out.
std::optional<QRect> rectOnRoot(xcb_connection_t* c, xcb_window_t w, xcb_window_t root)
{
    Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr));
    if (!g)
        return std::nullopt;
    Reply<xcb_translate_coordinates_reply_t> t(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, root, 0, 0), nullptr));
    if (!t)
        return std::nullopt;
    return QRect(t->dst_x, t->dst_y, g->width, g->height);
}

} // namespace

bool ScreenCaptureAvailable() { return connection() != nullptr; }

bool HasCompositor()
{
    xcb_connection_t* c = connection();
    if (!c)
        return false;
    // A compositing manager announces itself by owning this selection; S0 stands for screen 0.
    const xcb_atom_t cm = atom(c, "_NET_WM_CM_S0");
    if (cm == XCB_ATOM_NONE)
        return false;
    Reply<xcb_get_selection_owner_reply_t> r(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, cm), nullptr));
    return r && r->owner != 0;
}

QSize ScreenSize()
{
    QScreen* s = QGuiApplication::primaryScreen();
    if (!s)
        return {};
    // Qt's geometry is in device-independent pixels: 1280 x 720 at a ratio of 1.5 gives 1920 x
    // 1080.
    return s->geometry().size() * s->devicePixelRatio();
}

Picture X11Grabber::Grab(const QRect& area)
{
    if (area.width() < 1 || area.height() < 1)
        return nullptr;
    xcb_connection_t* c = connection();
    if (c) {
        const xcb_setup_t* setup = xcb_get_setup(c);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
        // GetImage fails for an area that leaves the root window, so only the visible part is
        // requested. An area wholly outside gives no picture at all.
        const QRect on = area.intersected(QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels));
        if (on.isEmpty())
            return nullptr;
        Reply<xcb_get_image_reply_t> img(xcb_get_image_reply(
            c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, std::int16_t(on.x()), std::int16_t(on.y()),
                          std::uint16_t(on.width()), std::uint16_t(on.height()), ~0u),
            nullptr));
        const int bytes = img ? xcb_get_image_data_length(img.get()) : 0;
        // Only this layout can be read as RGB32 below: four bytes a pixel, low byte first.
        // Anything else, a failed request included, goes on to the Qt path.
        if (img && img->depth >= 24 && bytes >= on.width() * on.height() * 4
            && setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) {
            // The picture has the full requested size and starts black, so parts off the screen
            // stay black.
            Picture p;
            try {
                p = std::make_unique<CFrameData>(area.width(), area.height(), std::uint8_t(0), std::uint8_t(0),
                                                 std::uint8_t(0));
            } catch (const std::bad_alloc&) {
                return nullptr;
            }
            if (!p->HasBody())
                return nullptr;
            // The pixels still belong to img, which has to outlive the QImage wrapped around them.
            const std::uint8_t* data = xcb_get_image_data(img.get());
            const int stride = bytes / on.height();
            // The reply's 32-bit words (B, G, R, pad) seen as an image, without a copy.
            const QImage grabbed(data, on.width(), on.height(), stride, QImage::Format_RGB32);
            // Places the visible part where it lies in the request: for an area of 100 x 50 at
            // (-10, -10), the 90 x 40 pixels on the screen go to (10, 10).
            frameimg::ImageToFrame(grabbed, *p, on.x() - area.x(), on.y() - area.y());
            return p;
        }
    }
    QScreen* s = QGuiApplication::primaryScreen();
    if (!s)
        return nullptr;
    const QImage image = s->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    // A picture of another size would not match the area asked for, so it counts as a failure.
    if (image.size() != area.size())
        return nullptr;
    return PictureFromImage(image);
}

std::optional<FoundWindow> WindowAt(QPoint global, const QSet<quintptr>& ignore)
{
    xcb_connection_t* c = connection();
    if (!c)
        return std::nullopt;
    const xcb_window_t root = rootWindow(c);
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
    if (!tree)
        return std::nullopt;
    const xcb_window_t* kids = xcb_query_tree_children(tree.get());
    const int n = xcb_query_tree_children_length(tree.get());
    // All questions first, then the answers: one round trip for the whole stack.
    std::vector<xcb_get_window_attributes_cookie_t> attrs(std::size_t(std::max(n, 0)));
    std::vector<xcb_get_geometry_cookie_t> geoms(std::size_t(std::max(n, 0)));
    for (int i = 0; i < n; ++i) {
        attrs[std::size_t(i)] = xcb_get_window_attributes(c, kids[i]);
        geoms[std::size_t(i)] = xcb_get_geometry(c, kids[i]);
    }
    xcb_window_t top = 0;
    QRect topRect;
    for (int i = n - 1; i >= 0; --i) { // top of the stack first
        Reply<xcb_get_window_attributes_reply_t> a(xcb_get_window_attributes_reply(c, attrs[std::size_t(i)], nullptr));
        Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c, geoms[std::size_t(i)], nullptr));
        // Once top is found the loop still runs on, because the reply to each request sent above
        // has to be collected. Unmapped and input-only windows show nothing and are passed over.
        if (top || !a || !g || a->map_state != XCB_MAP_STATE_VIEWABLE || a->_class == XCB_WINDOW_CLASS_INPUT_ONLY)
            continue;
        // X reports the size without the border while x and y are the outer corner: 300 wide with
        // a border of 2 covers 304.
        const QRect r(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
        if (!r.contains(global))
            continue;
        const xcb_window_t client = findClient(c, kids[i], atom(c, "WM_STATE"), 3);
        // The caller may know a window by its client id while the root's child is the window
        // manager's frame, so both are looked up. The search then goes on with the window
        // underneath.
        if (ignore.contains(quintptr(kids[i])) || (client && ignore.contains(quintptr(client))))
            continue;
        top = kids[i];
        topRect = r;
    }
    if (!top)
        return std::nullopt;
    const xcb_window_t client = findClient(c, top, atom(c, "WM_STATE"), 3);
    // Without a WM_STATE window inside, the top-level window counts as its own client. Null here
    // means it vanished in the meantime.
    const std::optional<QRect> clientRect = rectOnRoot(c, client ? client : top, root);
    if (!clientRect)
        return std::nullopt;
    return FoundWindow{topRect, *clientRect};
}

// ---------------------------------------------------------------- hot keys

namespace {

// The keysym of a Qt key: F1..F35, letters and digits.
std::uint32_t keysymOf(int key)
{
    // Function keys have consecutive keysyms from 0xFFBE on, so F5 gives 0xFFC2. Letters use their
    // lower-case keysym, and digits have the same value in Qt and X.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return 0xFFBE + std::uint32_t(key - Qt::Key_F1);
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return std::uint32_t('a' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return std::uint32_t(key);
    return 0;
}

std::optional<xcb_keycode_t> keycodeOf(xcb_connection_t* c, std::uint32_t keysym)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int first = setup->min_keycode, count = setup->max_keycode - setup->min_keycode + 1;
    Reply<xcb_get_keyboard_mapping_reply_t> map(xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, xcb_keycode_t(first), std::uint8_t(count)), nullptr));
    if (!map || map->keysyms_per_keycode == 0)
        return std::nullopt;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
    const int per = map->keysyms_per_keycode;
    const int total = xcb_get_keyboard_mapping_keysyms_length(map.get());
    // The table holds per entries for each keycode in a row. With first = 8 and per = 7, a match
    // at index 15 is k = 2, j = 1, hence keycode 10.
    for (int k = 0; k < count; ++k)
        for (int j = 0; j < per && k * per + j < total; ++j)
            if (syms[k * per + j] == keysym)
                return xcb_keycode_t(first + k);
    return std::nullopt;
}

// A key grab matches the modifier state exactly, so with Caps Lock or Mod2 on, a grab without
// these bits would stay silent.
constexpr std::uint16_t kLockVariants[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

} // namespace

GlobalHotKeys::GlobalHotKeys(QObject* parent) : QObject(parent)
{
    if (qApp)
        qApp->installNativeEventFilter(this);
}

GlobalHotKeys::~GlobalHotKeys()
{
    clear();
    if (qApp)
        qApp->removeNativeEventFilter(this);
}

KeyGrab GlobalHotKeys::add(int id, const QKeySequence& key)
{
    xcb_connection_t* c = connection();
    if (!c)
        return KeyGrab::NoDesktopKeys;
    if (key.isEmpty())
        return KeyGrab::UnknownKey;
    // Only the first combination of a sequence is used.
    const QKeyCombination combo = key[0];
    const std::uint32_t sym = keysymOf(int(combo.key()));
    if (!sym)
        return KeyGrab::UnknownKey;
    const std::optional<xcb_keycode_t> code = keycodeOf(c, sym);
    if (!code)
        return KeyGrab::UnknownKey;
    std::uint16_t mods = 0;
    const Qt::KeyboardModifiers qm = combo.keyboardModifiers();
    if (qm & Qt::ControlModifier)
        mods |= XCB_MOD_MASK_CONTROL;
    if (qm & Qt::AltModifier)
        mods |= XCB_MOD_MASK_1;
    if (qm & Qt::ShiftModifier)
        mods |= XCB_MOD_MASK_SHIFT;
    if (qm & Qt::MetaModifier)
        mods |= XCB_MOD_MASK_4;
    const xcb_window_t root = rootWindow(c);
    bool ok = true;
    // Ctrl+Shift gives mods 5, grabbed as 5, 7, 21 and 23. Each request is checked at once, as a
    // refusal arrives only as an error from the server.
    for (std::uint16_t lock : kLockVariants) {
        xcb_generic_error_t* err = xcb_request_check(
            c, xcb_grab_key_checked(c, 1, root, std::uint16_t(mods | lock), *code, XCB_GRAB_MODE_ASYNC,
                                    XCB_GRAB_MODE_ASYNC));
        if (err) {
            ok = false;
            std::free(err);
        }
    }
    // All or nothing: the variants that did succeed are released again, so the key does not work
    // in some lock states only.
    if (!ok) {
        for (std::uint16_t lock : kLockVariants)
            xcb_ungrab_key(c, *code, root, std::uint16_t(mods | lock));
        xcb_flush(c);
        return KeyGrab::HeldElsewhere;
    }
    // Stored without the lock bits, which is the form nativeEventFilter() compares with.
    m_grabs.push_back({id, *code, mods});
    return KeyGrab::Grabbed;
}

void GlobalHotKeys::clear()
{
    xcb_connection_t* c = connection();
    if (c) {
        const xcb_window_t root = rootWindow(c);
        for (const Grab& g : m_grabs)
            for (std::uint16_t lock : kLockVariants)
                xcb_ungrab_key(c, g.keycode, root, std::uint16_t(g.modifiers | lock));
        // Ungrab requests have no reply to wait for and could otherwise linger in the output
        // buffer.
        xcb_flush(c);
    }
    m_grabs.clear();
}

bool GlobalHotKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t" || m_grabs.empty())
        return false;
    auto* ev = static_cast<xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client; it is masked off to get the event type.
    if ((ev->response_type & ~0x80) != XCB_KEY_PRESS)
        return false;
    auto* key = reinterpret_cast<xcb_key_press_event_t*>(ev);
    // Drops the lock bits that the grab variants added: a state of 23 becomes 5 again.
    const std::uint16_t state = key->state & ~(XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2);
    for (const Grab& g : m_grabs)
        if (g.keycode == key->detail && g.modifiers == state) {
            const int id = g.id;
            // Queued, so that receivers run from the event loop and not inside the filter. The id
            // is copied because the record may be gone by then; returning true keeps the key press
            // from Qt.
            QMetaObject::invokeMethod(this, [this, id] { emit pressed(id); }, Qt::QueuedConnection);
            return true;
        }
    return false;
}

} // namespace capture
