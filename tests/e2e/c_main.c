/* SPDX-License-Identifier: MIT */
/* A C main linked with a COBOL program: its frames are no COBOL program's. */
#include <stddef.h>
#include <libcob.h>

extern int CSUB(void);

static int helper(int n) { return n + 1; }

int main(void)
{
    int n = 1;
    cob_init(0, NULL);
    n = helper(n);
    CSUB();
    return n - 2;
}
