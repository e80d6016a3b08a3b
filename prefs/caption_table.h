#pragma once

#include <array>
#include <cstddef>

#include "prefs/captions.h"
#include "prefs/language.h"

namespace kevo {

struct CaptionRow {
    CaptionTarget target;
    LanguageTexts texts;
};

// The caption sets of the main window: one row per target, in the order they are applied, with
// the target's text in every language. Label16 and Label27 are the invisible state cells and
// Label3 to Label7 do not exist, hence the gaps in the label numbers.
inline constexpr auto CaptionTable = [] {
    constexpr CaptionKind kCaption = CaptionKind::Caption;
    constexpr CaptionKind kToolTip = CaptionKind::ToolTip;
    // A plain array first, so that the compiler names the line of a row that lacks a text.
    const CaptionRow rows[] = {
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
        {{"Label28", kCaption},
         {"Гражданский транспорт", "Цивільний транспорт", "Civil transport"}},
        {{"Picture1", kToolTip}, {"Сохранить", "Зберегти", "Save"}},
        {{"Picture6", kToolTip}, {"О программе", "Про програму", "About"}},
        {{"Picture7", kToolTip}, {"Выход", "Вихід", "Exit"}},
        {{"DialogTitle", CaptionKind::DialogTitle}, {"Открыть файл", "Відкрити файл", "Open file"}},
    };
    return std::to_array(rows);
}();

static_assert(
    [] {
        int dialog_titles = 0;
        for (std::size_t row = 0; row < CaptionTable.size(); ++row) {
            const CaptionTarget& target = CaptionTable[row].target;
            dialog_titles += target.kind == CaptionKind::DialogTitle ? 1 : 0;
            for (std::size_t other = 0; other < row; ++other) {
                if (CaptionTable[other].target.control == target.control) {
                    return false;
                }
            }
        }
        return dialog_titles == 1;
    }(),
    "each target has one row of CaptionTable, and one of them is the dialog title");

// Writes the language's whole column into sink, row by row.
void ApplyCaptionSet(Language language, CaptionSink& sink);

}  // namespace kevo
