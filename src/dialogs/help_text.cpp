/*
 * Builds the help and about texts as plain strings with CR LF line ends. helpText picks a
 * PlatformSection of Windows or Linux wording and hands it to buildHelpText. That function writes
 * a fixed banner, a contents list and headed sections with a TextBuilder, splicing the platform
 * paragraphs and two platform phrases in at fixed places. The about text is built once and kept
 * for later calls. The link texts come from the captions, and two small predicates decide which
 * keys close the help and which open a link.
 */
#include "dialogs/help_text.hpp"

#include <vector>

#include "dialogs/captions.hpp"
#include "settings/project_info.hpp"

namespace nib {
namespace {

// Nine stars stand on each side of every section heading.
constexpr std::string_view kStars9 = "*********";

// Collects the text in one string: each line() appends its text and then CR LF, and line() with no
// argument adds an empty line. Returning *this lets the calls chain. take moves the string out, so
// it is called once, at the end.
class TextBuilder {
public:
    TextBuilder& line(std::string_view text = {}) {
        text_ += text;
        text_ += "\r\n";
        return *this;
    }
    std::string take() { return std::move(text_); }

private:
    std::string text_;
};

// heading("How to use") gives nine stars, two spaces, the title, two spaces and nine stars. With
// last set, only one space stands before the closing stars.
std::string heading(std::string_view title, bool last = false) {
    return std::string(kStars9) + "  " + std::string(title) + (last ? " " : "  ") + std::string(kStars9);
}

// What the help says differently on each platform.
struct PlatformSection {
    // Each paragraph becomes one line, followed by an empty line.
    std::vector<std::string_view> install;  // paragraphs of "How to install/un-install"
    std::vector<std::string_view> use;      // paragraphs of "How to use"
    std::string_view formats;               // the picture formats the loader reads
    std::string_view desktopColor;          // what "Use desktop background color" shows
};

// Three install paragraphs and one use paragraph; the formats list includes wmf and emf, which the
// Linux list does not promise.
PlatformSection windowsSection() {
    return {
        {"To install Nibblers!, put the file \"nibblers.scr\" into your Windows directory (on 64-bit "
         "Windows the 64-bit build goes into System32 and the 32-bit build into SysWOW64), or "
         "right-click the file and choose Install.",
         "To un-install it, remove \"nibblers.scr\" from that directory again.",
         "The screen saver creates the file \"nibblersConfig.cfg\" to keep your settings, in the "
         "folder Nibblers of your application data (%APPDATA%\\Nibblers). You may remove that file "
         "as well; the default settings are used without it."},
        {"Open the display properties (the screen saver settings) and choose Nibblers! in the list "
         "of screen savers. It is listed there when \"nibblers.scr\" lies in the Windows "
         "directory. The Settings button there opens the settings of Nibblers!."},
        "bmp, dib, jpg, jpeg, png, gif, wmf, emf, ico and cur",
        "The background color of your Windows desktop.",
    };
}

// Three install paragraphs and four use paragraphs. The formats phrase states that wmf is read
// only where the system has a loader for it. The desktop-color sentence names the fallback color
// with its red, green and blue values.
PlatformSection linuxSection() {
    return {
        {"To install Nibblers!, install its Debian package (sudo apt install ./nibblers_<version>_<arch>.deb), "
         "or run \"cmake --install build/linux\" in a build of its source code. The screen saver is "
         "installed as \"nibblers\", beside the display modes of XScreenSaver, and its settings "
         "program as \"nibblers-settings\".",
         "To un-install it, remove the package again (sudo apt remove nibblers), or delete the files "
         "that \"cmake --install\" listed.",
         "The screen saver creates the file \"nibblersConfig.cfg\" to keep your settings, in the "
         "folder nibblers of your configuration folder (~/.config/nibblers, or $XDG_CONFIG_HOME/nibblers "
         "where that is set). You may remove that file as well; the default settings are used "
         "without it."},
        {"Nibblers! is the screen saver of every Linux desktop, under X11 and Wayland: GNOME, KDE "
         "Plasma, sway and other wlroots compositors, Xfce and MATE, and any X11 desktop with "
         "XScreenSaver.",
         "GNOME, KDE Plasma, sway, and X11 desktops without a screen saver of their own: open the "
         "settings, choose \"Start by itself...\", tick \"Start Nibblers after\" and give the "
         "minutes. That starts the small program \"nibblers-starter\" with your session (its entry "
         "lies in ~/.config/autostart); it starts the screen saver once you have left the computer "
         "alone that long, and not while a video plays or a program asks it to wait. \"Lock the "
         "screen when Nibblers ends\" locks the session as the screen saver ends, with the desktop's "
         "own lock (on sway with swaylock). On GNOME it asks once whether applications may take "
         "screenshots without asking: Nibblers photographs the desktop that way.",
         "Xfce and MATE list Nibblers among their own screen savers (xfce4-screensaver-preferences, "
         "mate-screensaver-preferences); choose it there.",
         "XScreenSaver lists only the display modes named in its settings: run \"nibblers "
         "--add-to-xscreensaver\" once, as yourself. It adds the line \"nibblers --root\" to the "
         "programs: list in the file ~/.xscreensaver (made from XScreenSaver's defaults when there is "
         "none), and then Nibblers is in the list of display modes of xscreensaver-settings; with "
         "\"--select\" it also becomes the one XScreenSaver shows. \"Nibblers Settings\" in "
         "the applications menu, the command \"nibblers-settings\" or \"nibblers --configure\" opens "
         "the settings of Nibblers!; \"nibblers\" by itself runs the screen saver at once, and "
         "\"nibblers --window\" runs it in a window."},
        "bmp, dib, jpg, jpeg, png, gif, ico and cur (and wmf where the system has a picture loader for it)",
        "The desktop's own background color: the background color of GNOME, MATE or Cinnamon when "
        "one of them is running, else the color of a background picture of a single color that the "
        "desktop left on the root window. Where the desktop names none (X itself keeps no readable "
        "background color), it is the classic Windows desktop color, a dark steel blue (red 58, "
        "green 110, blue 165).",
    };
}

// The sections follow the order of the contents list written at its top. The two web addresses are
// turned into std::string once, so they can be joined with + into the about paragraph.
std::string buildHelpText(const PlatformSection& platform) {
    const std::string contact(kIssueTrackerAddress);
    const std::string homepage(kProjectWebAddress);
    TextBuilder t;
    // The banner is 33 stars, the name indented by 17 spaces, 33 stars again and an empty line.
    t.line(std::string(33, '*')).line(std::string(17, ' ') + "Nibblers!").line(std::string(33, '*')).line();

    // Each entry is spelled the same as the heading it points to.
    t.line("Contents:")
        .line("-About the program, copyright, etc.")
        .line("-How to install/un-install")
        .line("-How to use")
        .line("-Setting the settings")
        .line("-How to create your own nibblers")
        .line();

    t.line(heading("About the program, copyright, etc."))
        .line()
        .line(
            "Nibblers! is a screen saver in which a bunch of nibblers crawl over your desktop and eat "
            "it away, bit by bit.")
        .line()
        .line(
            "Nibblers! may be used, copied and passed on free of charge, as long as it is passed on "
            "whole and unchanged, and nobody is asked to pay for it.")
        .line()
        .line(
            "Nibblers! comes as it is, without any warranty. Its makers are not liable for any damage "
            "or loss that comes from using it, or from being unable to use it.")
        .line()
        .line("Questions, ideas and bug reports are welcome at the issue tracker of the project, " + contact +
              ". New versions and the source code can be found at " + homepage + ".")
        .line();

    t.line(heading("How to install/un-install")).line();
    // Every install paragraph is followed by an empty line, so paragraphs stay apart whatever
    // their count.
    for (const std::string_view paragraph : platform.install) t.line(paragraph).line();

    t.line(heading("How to use")).line();
    // The use paragraphs are spaced the same way; Windows has one and Linux has four.
    for (const std::string_view paragraph : platform.use) t.line(paragraph).line();

    // This section is the same on every platform except one sentence: the desktop background color
    // line, taken from platform.desktopColor.
    t.line(heading("Setting the settings"))
        .line()
        .line(
            "Every version of Nibblers! uses the same settings file. If reading it fails, for instance "
            "because another version wrote it, the default settings are used.")
        .line()
        .line("--- General settings ---")
        .line()
        .line(
            "*Number of nibblers - The number of nibblers on the screen. More nibblers slow the screen "
            "saver down; no upper limit has been tested.")
        .line(
            "*Number of angles - The number of headings a nibbler can take. All the angled images are "
            "computed when the screen saver starts, so more angles make it start slower, but the "
            "nibblers turn more smoothly. Minimum is 4, maximum is 32, 16 works best.")
        .line(
            "*Hunger - Influences the time a nibbler spends eating. From 0 to 100: at 0 a nibbler chooses "
            "to eat 15 times in a hundred choices and eats for about 9 moves; at 100 it chooses to eat 65 "
            "times in a hundred and eats for about 100 moves. Even at 0 it eats, rarely and briefly.")
        .line("*Interval - Specifies the interval in milliseconds between each move.")
        .line(
            "*Enable collision detection - When this box is ticked, nibblers do not walk over each "
            "other. With a lot of nibblers it may be better to leave it unchecked.")
        .line()
        .line("--- Nibblers ---")
        .line()
        .line(
            "*Add nibbler - Opens a file dialog in which you choose a valid nibbler file; it is added "
            "to the list.")
        .line(
            "*Remove nibbler - Removes the nibbler selected in the list. The default nibbler cannot be "
            "removed.")
        .line("*The nibbler list - The nibblers that will be used. Select one to see its properties.")
        .line("*Nibbler file - The file of the selected nibbler; the browse button chooses another one.")
        .line(
            "*Ratio - A number that says how the number of nibblers of this kind relates to the number "
            "of nibblers of the other kinds. If the ratio is 0, the nibbler won't be used. If all "
            "ratios are 0, the default nibbler will be used.")
        .line()
        .line("--- Eating ---")
        .line()
        .line("What is shown where the screen has been eaten:")
        .line("*Eat to background color - The background color.")
        .line("*Eat to image - An image of your choice.")
        .line()
        .line("--- Background color ---")
        .line()
        .line(
            "The background color is shown where the screen is eaten to the background color. It also "
            "fills the screen around a centered image that does not fill the screen.")
        .line("*Use desktop background color - " + std::string(platform.desktopColor))
        .line("*Use this color: - A color of your own; the change button chooses it.")
        .line()
        .line("--- Image options ---")
        .line()
        .line("These options apply only when eating to an image.")
        .line("*Image file: - The file name of the image; the browse button chooses it.")
        .line("*Center - Centers the image and fills the rest of the screen with the background color.")
        .line("*Stretch - Stretches the image over the whole screen.")
        .line("*Tile - Repeats the image over the whole screen, starting in the upper left corner.")
        .line();

    // The last heading is built with last set, so it has a single space before its closing stars.
    t.line(heading("How to create your own nibblers", true))
        .line()
        .line(
            "A nibbler consists of two files: a nibbler file and an image file. Looking at existing "
            "nibblers helps. If reading a nibbler file or an image fails, the screen saver keeps "
            "running, but the images may look wrong.")
        .line()
        .line("--- The nibbler file ---")
        .line()
        .line(
            "The nibbler file is a text file with the extension \"nibbler\" instead of \"txt\". It holds "
            "one element per line, in this order:")
        .line(
            "-Image name - The path of the image, relative to the nibbler file, with its extension. The "
            "image can only be in the same directory as the nibbler file or in a sub-directory. "
            "Examples: Beetle.bmp or Nibblers/Beetle.bmp")
        .line(
            "-Mouth distance - The number of pixels between the center of a nibbler image and the "
            "nibbler's mouth.")
        .line(
            "-Minimum distance around nibbler - The radius in pixels of a circle around the center of "
            "the nibbler. When the circles of two nibblers overlap, a collision is detected.")
        .line()
        .line("--- The nibbler image file ---")
        .line()
        .line("Large images slow the screen saver down, mostly when it starts.")
        .line()
        .line("--Image file format")
        .line()
        .line("The following formats are supported: " + std::string(platform.formats) +
              ". Transparency stored in gif, png or ico files is lost: transparency comes from the "
              "masks only. The jpg format lowers the quality of the images.")
        .line()
        .line("--Image layout")
        .line()
        .line(
            "The image holds two rows of pictures: the top row holds the pictures of the nibbler, the "
            "row beneath it their masks. The pictures form the animation, with the head pointing up "
            "(north). When the nibbler walks forward, the pictures are shown from left to right, then "
            "in reverse back to the leftmost one. So if there are 3 images, the sequence is "
            "1-2-3-2-1-2-...")
        .line()
        .line("--Nibbler and mask images")
        .line()
        .line(
            "Every picture has its own mask. The mask is drawn first, with an AND operation, and the "
            "nibbler picture over it with a PAINT (OR) operation. The pictures must be square. For "
            "the rotation only the circle whose radius is half the width of the picture is used; the "
            "rest is ignored (48 x 48 pictures show a circle with a radius of 24).")
        .line(
            "In the nibbler pictures, the parts that should be transparent must be black (0). The masks "
            "are black where the picture is opaque and white where it is transparent; other colors "
            "give odd effects.");
    // The last line() still adds CR LF, so the text ends with one line end and no empty line after
    // it.
    return t.take();
}

// Seven lines in all. The platform-independent version constants are spliced into the second line,
// and no address appears in the text itself; the two addresses are shown by the link controls.
std::string buildAboutText() {
    TextBuilder t;
    t.line("Nibblers!")
        .line("version " + std::string(kVersionText) + " - " + std::string(kVersionMonth))
        .line("Copyright (C) the Nibblers! authors")
        .line("Made by the Nibblers! project")
        .line()
        .line("Homepage:")
        .line("Contact:");
    return t.take();
}

}  // namespace

// Every platform other than windows gets the Linux section. A new string is built on each call.
std::string helpText(Platform platform) {
    return buildHelpText(platform == Platform::windows ? windowsSection() : linuxSection());
}

// Built once, on the first call; C++ initializes the function-local static only once, even when
// called from several threads. Every later call returns a reference to the same string.
const std::string& aboutText() {
    static const std::string text = buildAboutText();
    return text;
}

// Both link texts come from the caption table, not from the project constants that buildHelpText
// uses.
std::string_view homepageText() { return captionText(DialogItem::homepageLink); }
std::string_view contactText() { return captionText(DialogItem::contactLink); }

// Only Escape closes the help; every other key, Enter included, is left to the focused control.
bool helpClosesOnKey(Key key) { return key == Key::escape; }

// Enter and Space both open a focused link, the same as a click; every other key leaves it alone.
bool linkOpensOnKey(Key key) { return key == Key::enter || key == Key::space; }

}  // namespace nib
