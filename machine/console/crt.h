// Console, speaker and run-time services: the text console (80 × 25 by
// default, 1-based), the speaker tone, the millisecond delay, the random
// source and the end of the process.
#pragma once
#include <cstdint>
#include <string_view>

#include "machine/console/random_source.h"  // random, inline

// Run once at start: the console takes the host screen's size, grey on black.
void InitCrt();

void clrscr();
void textcolor(int color);            // 0..15; the background stays
void gotoxy(int column, int row);     // off the screen: the cursor stays
void Write(std::string_view text);    // no line end
void WriteLn(std::string_view text);  // then a line end

void sound(uint16_t hertz);  // 18 Hz or less changes nothing
void nosound();
void delay(uint16_t milliseconds);

void randomize();  // seed from the time of day

[[noreturn]] void Halt(int status);  // output is on the screen, then the process ends
