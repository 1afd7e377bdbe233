/*
 * Holds the wording of the consent and privacy forms as one constant table and picks a row of it
 * by language code. A lookup cuts the device's language tag to its first part, lowers it, maps the
 * second Hebrew code onto the one in the table and compares the result with the rows in order;
 * without a match it returns the first row. The iteration functions expose that same table.
 * Callers receive references and pointers into static storage, whose views point at string
 * literals, so nothing is copied and nothing has to be freed.
 */
#include "platform/consentplatform/FormTexts.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>

namespace cmp {
namespace {

// The rows fill the struct's fields by position: code, consent title and message, privacy title
// and message, then the consent, decline and close labels. A string left out would still compile,
// shift the later texts by one field and leave the last one empty. Neighbouring literals without a
// comma between them join into one string, so a sentence split over two lines carries its own
// space at the break where the language uses one. Codes must be lower case and without a region,
// because the lookup compares them with a code in that form.
const FormTexts kTexts[] = {
    {"en", "Your data, your choice",
     "This game and its partners would like to use data from your device to show ads and measure how the game is "
     "played. You can change your choice at any time in the game's settings.",
     "Privacy options", "Choose whether this game and its partners may use data from your device for ads and measurement.",
     "Consent", "Do not consent", "Close"},
    {"de", "Deine Daten, deine Wahl",
     "Dieses Spiel und seine Partner möchten Daten deines Geräts nutzen, um Werbung anzuzeigen und zu messen, wie das "
     "Spiel gespielt wird. Du kannst deine Wahl jederzeit in den Einstellungen des Spiels ändern.",
     "Datenschutzoptionen",
     "Wähle, ob dieses Spiel und seine Partner Daten deines Geräts für Werbung und Messungen nutzen dürfen.",
     "Einwilligen", "Nicht einwilligen", "Schließen"},
    {"fr", "Vos données, votre choix",
     "Ce jeu et ses partenaires souhaitent utiliser des données de votre appareil pour afficher des publicités et "
     "mesurer la façon dont on y joue. Vous pouvez modifier votre choix à tout moment dans les paramètres du jeu.",
     "Options de confidentialité",
     "Choisissez si ce jeu et ses partenaires peuvent utiliser des données de votre appareil pour la publicité et la "
     "mesure d’audience.",
     "Consentir", "Ne pas consentir", "Fermer"},
    {"es", "Tus datos, tu decisión",
     "Este juego y sus socios quieren usar datos de tu dispositivo para mostrar anuncios y medir cómo se juega. "
     "Puedes cambiar tu decisión en cualquier momento en los ajustes del juego.",
     "Opciones de privacidad",
     "Elige si este juego y sus socios pueden usar datos de tu dispositivo para anuncios y mediciones.",
     "Consentir", "No consentir", "Cerrar"},
    {"pt", "Seus dados, sua escolha",
     "Este jogo e seus parceiros querem usar dados do seu dispositivo para exibir anúncios e medir como o jogo é "
     "jogado. Você pode mudar sua escolha a qualquer momento nas configurações do jogo.",
     "Opções de privacidade",
     "Escolha se este jogo e seus parceiros podem usar dados do seu dispositivo para anúncios e medição.",
     "Consentir", "Não consentir", "Fechar"},
    {"it", "I tuoi dati, la tua scelta",
     "Questo gioco e i suoi partner vorrebbero usare i dati del tuo dispositivo per mostrare annunci e misurare come "
     "si gioca. Puoi cambiare la tua scelta in qualsiasi momento nelle impostazioni del gioco.",
     "Opzioni sulla privacy",
     "Scegli se questo gioco e i suoi partner possono usare i dati del tuo dispositivo per annunci e misurazioni.",
     "Acconsento", "Non acconsento", "Chiudi"},
    {"ru", "Ваши данные — ваш выбор",
     "Эта игра и её партнёры хотели бы использовать данные вашего устройства, чтобы показывать рекламу и измерять, "
     "как в неё играют. Вы можете изменить свой выбор в любое время в настройках игры.",
     "Настройки конфиденциальности",
     "Выберите, могут ли эта игра и её партнёры использовать данные вашего устройства для рекламы и измерений.",
     "Дать согласие", "Не давать согласия", "Закрыть"},
    {"tr", "Verileriniz, seçiminiz",
     "Bu oyun ve iş ortakları, reklam göstermek ve oyunun nasıl oynandığını ölçmek için cihazınızdaki verileri "
     "kullanmak istiyor. Seçiminizi istediğiniz zaman oyunun ayarlarından değiştirebilirsiniz.",
     "Gizlilik seçenekleri",
     "Bu oyunun ve iş ortaklarının reklam ve ölçüm için cihazınızdaki verileri kullanıp kullanamayacağını seçin.",
     "Onay ver", "Onay verme", "Kapat"},
    {"ja", "あなたのデータ、あなたの選択",
     "このゲームとそのパートナーは、広告の表示とゲームの遊ばれ方の測定のために、お使いのデバイスのデータを使用したいと考えています。"
     "選択はゲームの設定からいつでも変更できます。",
     "プライバシーオプション",
     "このゲームとそのパートナーが、広告と測定のためにお使いのデバイスのデータを使用できるかどうかを選んでください。",
     "同意する", "同意しない", "閉じる"},
    {"ko", "내 데이터, 나의 선택",
     "이 게임과 파트너는 광고를 표시하고 게임 이용 방식을 측정하기 위해 기기의 데이터를 사용하고자 합니다. 게임 설정에서 언제든지 "
     "선택을 변경할 수 있습니다.",
     "개인정보 보호 옵션", "이 게임과 파트너가 광고 및 측정을 위해 기기의 데이터를 사용할 수 있는지 선택하세요.",
     "동의", "동의 안 함", "닫기"},
    {"zh", "你的数据，你做主",
     "本游戏及其合作伙伴希望使用你设备上的数据来展示广告并衡量游戏的使用情况。你可以随时在游戏设置中更改你的选择。",
     "隐私选项", "请选择本游戏及其合作伙伴是否可以将你设备上的数据用于广告和衡量。", "同意", "不同意", "关闭"},
    {"ar", "بياناتك، اختيارك",
     "ترغب هذه اللعبة وشركاؤها في استخدام بيانات من جهازك لعرض الإعلانات وقياس طريقة اللعب. يمكنك تغيير اختيارك في أي "
     "وقت من إعدادات اللعبة.",
     "خيارات الخصوصية", "اختر ما إذا كان يحق لهذه اللعبة وشركائها استخدام بيانات من جهازك للإعلانات والقياس.",
     "موافقة", "عدم الموافقة", "إغلاق"},
    {"iw", "הנתונים שלך, הבחירה שלך",
     "המשחק הזה והשותפים שלו רוצים להשתמש בנתונים מהמכשיר שלך כדי להציג מודעות ולמדוד איך משחקים במשחק. אפשר לשנות "
     "את הבחירה בכל עת בהגדרות המשחק.",
     "אפשרויות פרטיות", "יש לבחור אם המשחק הזה והשותפים שלו רשאים להשתמש בנתונים מהמכשיר שלך למודעות ולמדידה.",
     "הסכמה", "אי הסכמה", "סגירה"},
    {"hi", "आपका डेटा, आपकी पसंद",
     "यह गेम और इसके पार्टनर विज्ञापन दिखाने और गेम कैसे खेला जाता है यह मापने के लिए आपके डिवाइस के डेटा का उपयोग करना "
     "चाहते हैं। आप गेम की सेटिंग में कभी भी अपनी पसंद बदल सकते हैं।",
     "निजता विकल्प",
     "चुनें कि यह गेम और इसके पार्टनर विज्ञापनों और मापन के लिए आपके डिवाइस के डेटा का उपयोग कर सकते हैं या नहीं।",
     "सहमति दें", "सहमति न दें", "बंद करें"},
    // Thai sets no spaces between words; lines may break only where a phrase ends, so the phrases are spaced.
    {"th", "ข้อมูลของคุณ ทางเลือกของคุณ",
     "เกมนี้และพาร์ทเนอร์ ต้องการใช้ข้อมูลจากอุปกรณ์ของคุณ เพื่อแสดงโฆษณาและวัดผลการเล่นเกม "
     "คุณเปลี่ยนตัวเลือกได้ทุกเมื่อ ในการตั้งค่าของเกม",
     "ตัวเลือกความเป็นส่วนตัว",
     "เลือกว่าเกมนี้และพาร์ทเนอร์ สามารถใช้ข้อมูลจากอุปกรณ์ของคุณ เพื่อโฆษณาและการวัดผลได้หรือไม่", "ยินยอม",
     "ไม่ยินยอม", "ปิด"},
};

}  // namespace

// Taken by position, not by a search for "en": another language moved to the top would become the
// fallback.
const FormTexts& FormTexts::English() { return kTexts[0]; }

// With end() this forms a half-open range for loops and standard algorithms; the pointer stays
// valid for the whole run.
const FormTexts* FormTexts::begin() { return std::begin(kTexts); }
// One past the last row, so it must not be dereferenced. It comes from the array's own size, so an
// added language is covered without a count to update.
const FormTexts* FormTexts::end() { return std::end(kTexts); }

// The first row with the code wins, so a second row for the same language would not be reached.
// The result refers to the static table and may be kept.
const FormTexts& FormTexts::For(std::string_view language) {
    // Without a separator the search gives npos, which substr cuts to the length, so "de" passes
    // whole. "zh-Hant-TW" is cut at its first hyphen to "zh": script and region do not choose a
    // row.
    std::string code(language.substr(0, language.find_first_of("-_")));
    // tolower accepts only values of unsigned char and EOF, so the lambda takes its argument as
    // unsigned char; a negative char would be undefined behaviour.
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::tolower(c); });
    // This has to follow the cut and the lowering: "HE-IL" becomes "he" and only then "iw", the
    // code that has a row.
    if (code == "he") code = "iw";
    for (const FormTexts& texts : kTexts)
        if (texts.language == code) return texts;
    // An empty code ends here too, as does a three-letter one such as "por", since the comparison
    // is exact and not by prefix.
    return English();
}

}  // namespace cmp
