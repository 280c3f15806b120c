#pragma once
// How often a kanji occurs in Japanese text: its rank among the 2,500 kanji
// most used in newspapers, 1 for the most frequent, as a Japanese dictionary
// gives it; 0 for any other kanji and any other code point.
int KanjiFrequencyRank(char32_t code);
