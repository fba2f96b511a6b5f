#pragma once
#include "Text.h"

// The extractor kept between documents: the main program takes in folders of hundreds of CVs,
// and starting a process that loads poppler costs more than reading a CV of a few pages.
namespace orv::pdftexter {

// The first line the resident extractor writes, so that its caller knows it is served (a
// program that does not serve never writes it).
inline constexpr std::string_view ServiceGreeting = "pdftexter-service 1\n";

// One request: the working folder, then the arguments of a run, each field ended by a NUL
// byte and the request by an empty field.
std::string EncodeRequest(const TextList& fields);

// Takes the first whole request off the front of `buffer`; nullopt while it is incomplete.
std::optional<TextList> TakeRequest(std::string& buffer);

// Serves requests read from `input`, each answered on `output` by the run's exit code and a
// line end, until the input ends or nothing has come for `idleMilliseconds`. Each run takes
// place in its request's folder. Returns the process's exit code.
int Serve(int input, int output, int idleMilliseconds);

}
