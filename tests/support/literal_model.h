#pragma once

#include <cstdio>

// The seven comparison rules written the slow, plain way: fgetc, feof and
// fscanf("%d") on stdio streams, one step at a time. The fast rules must give
// the same verdict on every input whose integers fit in 32 bits; fscanf wraps
// the others, where the fast rules compare exact values instead.
// Each returns true for the right verdict.
namespace literal {

bool lines_text_nowhite(FILE* out, FILE* ans);
bool line_text_nowhite(FILE* out, FILE* ans);
bool lines_text_exact(FILE* out, FILE* ans);
bool line_text_exact(FILE* out, FILE* ans);
bool lines_integers(FILE* out, FILE* ans);
bool line_integers(FILE* out, FILE* ans);
bool one_integer(FILE* out, FILE* ans);

}  // namespace literal
