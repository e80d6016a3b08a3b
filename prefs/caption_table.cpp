#include "prefs/caption_table.h"

namespace kevo {

namespace {

constexpr CaptionKind kCaption = CaptionKind::Caption;
constexpr CaptionKind kToolTip = CaptionKind::ToolTip;

constexpr std::array<std::string_view, kLanguageCount> kLanguageNames{"Russian", "Ukrainian",
                                                                      "English"};

std::size_t Column(Language language) {
    return static_cast<std::size_t>(language);
}

}  // namespace

// Label16 and Label27 are the invisible state cells and Label3 to Label7 do not exist, hence the
// gaps in the label numbers.
const std::array<CaptionRow, kCaptionTargetCount> CaptionTable{{
    {{"Label1", kCaption}, {"Фильтры карты:", "Фільтри карти:", "Map view filter:"}},
    {{"Label2", kCaption}, {"Путь к файлу:", "Шлях до файлу:", "Path to file:"}},
    {{"Label8", kCaption}, {"Виды:", "Види:", "Views:"}},
    {{"Label9", kCaption}, {"Внешние виды", "Зовнішні види", "External view"}},
    {{"Label10", kCaption}, {"Карта", "Карта", "Map view"}},
    {{"Label11", kCaption},
     {"Переключение самолетов", "Перемикання літаків", "Aircraft switching"}},
    {{"Label12", kCaption}, {"Ярлыки", "Ярлики", "External labels"}},
    {{"Label13", kCaption}, {"Мой самолет", "Мій літак", "My plane"}},
    {{"Label14", kCaption}, {"Союзники", "Союзники", "Allied units"}},
    {{"Label15", kCaption}, {"Противники", "Супротивники", "Enemy units"}},
    {{"Label17", kCaption}, {"Мой самолет:", "Мій літак:", "My plane:"}},
    {{"Label18", kCaption}, {"Пэдлок", "Педлок", "Pad lock"}},
    {{"Label19", kCaption}, {"Восстановление", "Відновлення", "Crash recovery"}},
    {{"Label20", kCaption}, {"Неограниченное топливо", "Необмежене паливо", "Unlimited fuel"}},
    {{"Label21", kCaption}, {"Неограниченное оружие", "Необмежена зброя", "Unlimited weapons"}},
    {{"Label22", kCaption}, {"Радио ассистент", "Радіо асистент", "Radio assist"}},
    {{"Label23", kCaption}, {"Облегченное управление", "Полегшене управління", "Easy flight"}},
    {{"Label24", kCaption}, {"Круговой радар", "Круговий радар", "Easy radar"}},
    {{"Label25", kCaption}, {"Неуязвимость", "Невразливість", "Immortal"}},
    {{"Label26", kCaption}, {"Мини ИЛС", "Міні ІЛС", "Mini HUD"}},
    {{"Label28", kCaption}, {"Гражданский транспорт", "Цивільний транспорт", "Civil transport"}},
    {{"Picture1", kToolTip}, {"Сохранить", "Зберегти", "Save"}},
    {{"Picture6", kToolTip}, {"О программе", "Про програму", "About"}},
    {{"Picture7", kToolTip}, {"Выход", "Вихід", "Exit"}},
    {{"DialogTitle", CaptionKind::DialogTitle}, {"Открыть файл", "Відкрити файл", "Open file"}},
}};

std::string_view LanguageNameOf(Language language) {
    return kLanguageNames[Column(language)];
}

std::optional<Language> FindLanguage(std::string_view text) {
    for (std::size_t i = 0; i < kLanguageNames.size(); ++i) {
        if (kLanguageNames[i] == text) {
            return static_cast<Language>(i);
        }
    }
    return std::nullopt;
}

void ApplyCaptionSet(Language language, CaptionSink& sink) {
    for (const CaptionRow& row : CaptionTable) {
        sink.ApplyCaption(row.target, row.texts[Column(language)]);
    }
}

}  // namespace kevo
