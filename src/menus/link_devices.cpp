/*
 * Lets the player show or enter a link code so that two devices play one game. A fixed frame holds
 * one page at a time: show() discards the current page and builds the next, while the message line
 * stays outside the pages and survives the change. Each request sets waiting_ and its answer
 * clears it, so only one runs at a time. Answers pass through whileShown(), then either report the
 * failure in place or move to another page.
 */
#include "menus/link_devices.hpp"

#include "services/connectivity.hpp"
#include "services/device_link.hpp"
#include "services/sound_rules.hpp"
#include "services/text_button.hpp"

namespace bingle {

using namespace engine;

namespace {

constexpr Color kCream = rgb(255, 243, 214);
constexpr Color kGold = kButtonGold;
constexpr Color kBlue = rgb(46, 94, 170);
constexpr Color kCyan = rgb(92, 225, 230);

// Fills the places not typed yet with underscores and splits the code after the fourth: "ABC"
// gives "ABC_-____", and an empty code gives "____-____".
std::string spaced(const std::string& code) {
    std::string out;
    for (std::size_t i = 0; i < LinkDevices::kCodeLength; ++i) {
        if (i == 4) out += '-';
        out += i < code.size() ? code[i] : '_';
    }
    return out;
}

// The server may answer after the player has left the screen: the link still
// completes, but the screen is not told.
LinkDone whileShown(WeakOwner screen, LinkDone done) {
    // The wrapped handlers use a raw pointer to the screen, so the check has to come before done()
    // runs.
    return [screen = std::move(screen), done = std::move(done)](const LinkOutcome& o) {
        if (isAlive(screen)) done(o);
    };
}

}  // namespace

std::shared_ptr<Group> LinkDevices::create() {
    group_ = Group::create();
    Image::create(group_.get(), "images/background.png", 480, 320)->setPosition(240, 160);
    auto panel = Rect::create(group_.get(), 440, 250, rgb(27, 31, 59, 215));
    panel->setPosition(240, 180);
    panel->cornerRadius = 14;
    panel->stroke = kGold;
    panel->strokeWidth = 2;
    auto title = game_.rt.newText(group_.get(), "Play on another device", 22);
    title->color = kGold;
    title->setPosition(256, 30);

    menuBackButton(game_, group_.get(), 34, 30);

    // Made before the first show(), because the Code and Enter pages clear this line while they
    // are built.
    message_ = game_.rt.newText(group_.get(), "", 12, "native.systemFontBold", 400);
    message_->color = kCyan;
    message_->setPosition(240, 288);
    show(Page::Start);
    return group_;
}

void LinkDevices::say(const std::string& message) {
    message_->setText(message);
}

void LinkDevices::show(Page page) {
    if (page_) page_->removeSelf();
    page_ = Group::create(group_.get());
    LinkDevices* self = this;
    // Answers are tied to the whole screen's group and not to page_, which show() replaces.
    const WeakOwner screen = group_;
    Group* p = page_.get();
    // Captures by reference, so it may be used only while show() runs and not inside a button's
    // handler.
    auto line = [&](const std::string& text, float y, float size = 13, Color c = kCream) {
        auto t = game_.rt.newText(p, text, size, "native.systemFontBold", 400);
        t->color = c;
        t->setPosition(240, y);
        return t;
    };
    switch (page) {
        case Page::Start: {
            // Read anew each time this page is built, so showing Start again after linking or
            // unlinking updates both the text and the unlink button.
            const bool linked = isLinked(game_.files);
            line(linked ? "This device is linked: its game is kept on our server."
                        : "Carry your stars, coins and items to another phone or computer.",
                 82);
            line("Show a code on one device, then enter it on the other.", 112, 12);
            textButton(game_, group_, p, "Show a code", 150, 40, 150, 165, kGold, "showCode",
                       [self, screen] {
                           if (self->waiting_) return;
                           // Set before the request goes out. Until the answer comes, the other
                           // buttons of this page return early too, so the page cannot change
                           // under the request.
                           self->waiting_ = true;
                           self->say("Asking for a code...");
                           askLinkCode(self->game_,
                                       whileShown(screen, [self](const LinkOutcome& o) {
                                           self->waiting_ = false;
                                           if (!o.ok) return self->say(o.message);
                                           // The code has to be stored first, since building the
                                           // Code page reads it.
                                           self->code_ = o.code;
                                           self->show(Page::Code);
                                       }));
                       });
            textButton(game_, group_, p, "Enter a code", 150, 40, 330, 165, kGold, "enterCode",
                       [self] {
                           if (self->waiting_) return;
                           // Each visit to the Enter page starts with a blank code.
                           self->typed_.clear();
                           self->show(Page::Enter);
                       });
            if (linked)
                textButton(game_, group_, p, "Unlink this device", 170, 30, 240, 228, kBlue,
                           "unlink", [self, screen] {
                               if (self->waiting_) return;
                               self->waiting_ = true;
                               unlinkDevice(
                                   self->game_, whileShown(screen, [self](const LinkOutcome& o) {
                                       self->waiting_ = false;
                                       if (!o.ok) return self->say(o.message);
                                       // The page is rebuilt before the message is set. Start
                                       // leaves the message line alone, so the text stays readable
                                       // on the new page.
                                       self->show(Page::Start);
                                       self->say("Unlinked. Your progress stays on this device.");
                                   }));
                           });
            break;
        }
        case Page::Code:
            line("Enter this code on your other device:", 82);
            line(spaced(code_), 140, 40, kGold)->name = "linkCode";
            line("It works once, for 10 minutes.", 195, 12);
            textButton(game_, group_, p, "Done", 110, 30, 240, 240, kBlue, "codeDone",
                       [self] { self->show(Page::Start); });
            // Removes "Asking for a code...", which would otherwise stay under the code.
            say("");
            break;
        case Page::Enter: {
            // Belongs to the Enter page and is replaced at each visit; the keys and Delete rewrite
            // its text.
            field_ = line(spaced(typed_), 80, 26, kGold);
            field_->name = "typedCode";
            const std::string keys = kKeys;
            for (std::size_t i = 0; i < keys.size(); ++i) {
                // Ten keys a row: index 13 is row 1, column 3, so x is 73.5 + 111 = 184.5 and y is
                // 122 + 37 = 159.
                const std::size_t row = i / 10, column = i % 10;
                // 37 units apart: a phone's 44 CSS px a key, each to itself.
                const float x = 73.5f + 37.0f * static_cast<float>(column);
                const float y = 122 + 37.0f * static_cast<float>(row);
                const char k = keys[i];
                // The key's character is captured by value, because k ends with this turn of the
                // loop.
                textButton(game_, group_, p, std::string(1, k), 33, 31, x, y, kBlue,
                           std::string("key") + k, [self, k] { self->type(k); });
            }
            textButton(game_, group_, p, "Delete", 90, 30, 150, 240, kBlue, "keyDelete", [self] {
                if (!self->typed_.empty()) self->typed_.pop_back();
                self->field_->setText(spaced(self->typed_));
            });
            textButton(game_, group_, p, "Link", 110, 30, 330, 240, kGold, "joinCode",
                       [self, screen] {
                           if (self->waiting_) return;
                           // An incomplete code is refused here, before waiting_ is set, so no
                           // request is made and the player can go on typing.
                           if (self->typed_.size() != kCodeLength)
                               return self->say("A code has 8 characters.");
                           self->waiting_ = true;
                           self->say("Linking...");
                           joinByCode(self->game_, self->typed_,
                                      whileShown(screen, [self](const LinkOutcome& o) {
                                          self->waiting_ = false;
                                          // On failure the Enter page stays up with the typed code
                                          // intact, ready to be corrected and sent again.
                                          if (!o.ok) return self->say(o.message);
                                          self->show(Page::Start);
                                          self->say("Linked! Both devices now play one game.");
                                      }));
                       });
            say("");
            break;
        }
    }
}

// Keys pressed once the code is full are dropped. The field is redrawn from typed_, so the dash
// and underscores never become part of the code itself.
void LinkDevices::type(char key) {
    if (typed_.size() < kCodeLength) typed_ += key;
    field_->setText(spaced(typed_));
}

}  // namespace bingle
