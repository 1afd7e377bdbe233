/*
 * A text field that edits only at its end. Typed or assigned text goes through Filter, which
 * decodes the UTF-8 and applies the field's rules, and the complete new string goes to Apply,
 * which stores it, updates the attached components and raises onValueChanged if asked. Focus gates
 * typing: ActivateInputField opens an edit and DeactivateInputField closes it with onEndEdit.
 * Clicks lead to the first; submitting, deselecting and disabling lead to the second.
 */
#include "engine/InputField.h"

#include <cstdint>

#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/Text.h"

namespace engine {
namespace {

// The next well-formed code point of `s` at `i` (advancing `i`), or -1 for a malformed byte (skipped).
std::int32_t Decode(std::string_view s, std::size_t& i) {
    // The caller must pass an i below the size, since the first byte is read unchecked.
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
    const std::uint8_t b0 = byte(i);
    int length = 0;
    std::int32_t cp = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        length = 2;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4;
        cp = b0 & 0x07;
    } else {
        ++i;
        return -1;
    }
    // A sequence cut off by the end costs only its first byte, as does each failure below, so
    // decoding resumes at the very next byte. In E2 41 the E2 is dropped and the letter A
    // survives.
    if (i + static_cast<std::size_t>(length) > s.size()) {
        ++i;
        return -1;
    }
    for (int k = 1; k < length; ++k) {
        const std::uint8_t b = byte(i + static_cast<std::size_t>(k));
        if ((b & 0xC0) != 0x80) {
            ++i;
            return -1;
        }
        // Each following byte adds six bits. For C3 A9, 3 shifted by six is 192, plus 41 gives
        // 233, the letter é.
        cp = (cp << 6) | (b & 0x3F);
    }
    static constexpr std::int32_t smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    // Refuses forms longer than needed (C0 AF would give 2F, below 0x80), values past the Unicode
    // range, and surrogates.
    if (cp < smallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return -1;
    }
    i += static_cast<std::size_t>(length);
    return cp;
}

// Does no checking of its own: it relies on code points that Decode has accepted.
void Encode(std::int32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool IsDigit(std::int32_t c) { return c >= '0' && c <= '9'; }

}  // namespace

int InputField::CharacterCount(std::string_view utf8) {
    int n = 0;
    for (char c : utf8)
        if ((static_cast<std::uint8_t>(c) & 0xC0) != 0x80) ++n;
    return n;
}

std::string InputField::Filter(std::string_view value, std::string_view existing) const {
    std::string out;
    // Counting starts from the kept text, so the limit applies to the whole field and not just to
    // the new piece.
    int count = CharacterCount(existing);
    bool hasPoint = existing.find('.') != std::string_view::npos;
    for (std::size_t i = 0; i < value.size();) {
        const std::int32_t c = Decode(value, i);
        if (c < 0) continue;
        const bool newline = c == '\n';
        // A newline that passes here must still pass the content type below, so only Standard text
        // can hold one.
        if ((c < 0x20 && !(newline && lineType == LineType::MultiLineNewline)) || c == 0x7F) continue;
        // Judged by what has been kept, not by the position in the input: in " -5" an integer
        // field drops the space and still accepts the minus.
        const bool atStart = existing.empty() && out.empty();
        switch (contentType) {
        case ContentType::IntegerNumber:
            // The continue moves on to the next character of the input, while a break leaves only
            // the switch and goes on to the limit check.
            if (!IsDigit(c) && !(c == '-' && atStart)) continue;
            break;
        case ContentType::DecimalNumber:
            if (c == '.') {
                if (hasPoint) continue;
                hasPoint = true;
            } else if (!IsDigit(c) && !(c == '-' && atStart)) {
                continue;
            }
            break;
        case ContentType::Alphanumeric:
            if (!IsDigit(c) && !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) continue;
            break;
        case ContentType::Standard:
            break;
        }
        if (characterLimit > 0 && count >= characterLimit) break;
        Encode(c, out);
        ++count;
    }
    return out;
}

void InputField::SetText(std::string_view value) { Apply(Filter(value, {}), true); }
void InputField::SetTextWithoutNotify(std::string_view value) { Apply(Filter(value, {}), false); }

void InputField::Apply(std::string value, bool notify) {
    // Unchanged text raises no event, but the components are still brought into line with it.
    if (value == text_) {
        Refresh();
        return;
    }
    text_ = std::move(value);
    // The components are updated before listeners run, so a listener finds the new text already
    // handed to them.
    Refresh();
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::Refresh() {
    if (textComponent) textComponent->text = text_;
    if (placeholder) placeholder->SetEnabled(text_.empty());
}

void InputField::ActivateInputField() {
    if (focused_ || !isActiveAndEnabled() || !IsInteractable()) return;
    // Set before the selection changes, so a call that comes back here through SetSelected returns
    // at once.
    focused_ = true;
    EventSystem* es = EventSystem::current();
    if (es && es->currentSelected() != this) es->SetSelected(this);
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before onEndEdit runs, so a listener that deselects or disables the field cannot end
    // the same edit twice.
    focused_ = false;
    Refresh();
    onEndEdit.Invoke(text_);
}

void InputField::ProcessText(std::string_view utf8) {
    if (!focused_ || !IsInteractable()) return;
    std::string piece;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (c == '\r' || c == '\n') {
            if (lineType == LineType::SingleLine) {
                // Enter in a one-line field ends the edit; what follows is not typed into it.
                Apply(text_ + Filter(piece, text_), true);
                // Typing "ab", a newline and "cd" adds "ab", ends the edit and discards "cd". The
                // submit checks the focus again, because a listener called by Apply may already
                // have ended the edit.
                ProcessSubmit();
                return;
            }
            // A carriage return before a line feed is skipped so that the pair gives one newline;
            // a lone one becomes a newline, as Filter would drop it.
            if (c == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') continue;
            piece += '\n';
            continue;
        }
        piece += c;
    }
    Apply(text_ + Filter(piece, text_), true);
}

void InputField::ProcessBackspace() {
    if (!focused_ || !IsInteractable() || text_.empty()) return;
    // Steps back over continuation bytes to the start of the last code point. In 61 C3 A9 the end
    // moves from 2 to 1, leaving only the letter a.
    std::size_t end = text_.size() - 1;
    while (end > 0 && (static_cast<std::uint8_t>(text_[end]) & 0xC0) == 0x80) --end;
    Apply(text_.substr(0, end), true);
}

void InputField::ProcessSubmit() {
    if (focused_) DeactivateInputField();
}

void InputField::OnClick() { ActivateInputField(); }

void InputField::OnDeselected() { DeactivateInputField(); }

// Brings in line components that were attached after the text was set.
void InputField::Start() { Refresh(); }

void InputField::OnDisable() {
    Selectable::OnDisable();
    DeactivateInputField();
}

}  // namespace engine
