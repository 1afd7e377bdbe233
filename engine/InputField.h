#pragma once

#include <string>
#include <string_view>

#include "engine/Selectable.h"
#include "engine/UiEvent.h"

namespace engine {

class Graphic;
class Text;

// A one-line (or many-line) text input. A press focuses it; while focused, typed text (fed by the backend
// through the event system, or by ProcessText) goes to its end and Backspace removes the last character.
// The edit ends with submit (Return, or a new line in a single-line field), a press elsewhere, losing
// focus in code, or the field being disabled: onEndEdit then reports the text. onValueChanged reports every
// change. Input is UTF-8; malformed bytes and control characters are dropped, the content type's rules
// are applied, and characterLimit (0: no limit) counts characters, not bytes.
class InputField : public Selectable {
public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric };
    enum class LineType { SingleLine, MultiLineNewline };

    ContentType contentType = ContentType::Standard;
    LineType lineType = LineType::SingleLine;
    int characterLimit = 0;
    // Shows the text; the placeholder is enabled only while the text is empty.
    Text* textComponent = nullptr;
    Graphic* placeholder = nullptr;
    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    // Applies the content type and the limit; calls onValueChanged when the text changes.
    void SetText(std::string_view value);
    void SetTextWithoutNotify(std::string_view value);

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    // Ends the edit (onEndEdit) if it was focused.
    void DeactivateInputField();

    // Typing into the focused field (ignored while not focused).
    void ProcessText(std::string_view utf8);
    void ProcessBackspace();
    void ProcessSubmit();

    // Characters in a UTF-8 text.
    static int CharacterCount(std::string_view utf8);

    void Start() override;
    void OnDisable() override;

protected:
    void OnClick() override;
    void OnDeselected() override;

private:
    // `value` cleaned and cut to the rules, as it would stand after `existing` (what is kept before it).
    std::string Filter(std::string_view value, std::string_view existing) const;
    void Apply(std::string value, bool notify);
    void Refresh();

    std::string text_;
    bool focused_ = false;
};

}  // namespace engine
