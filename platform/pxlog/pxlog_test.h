/* Test control of the logger: a capture sink that receives every line instead of syslog or PXLOG_FILE. */
#ifndef PXLOG_TEST_H
#define PXLOG_TEST_H

#ifdef __cplusplus
extern "C" {
#endif

/* text is the formatted line without the component numbers or the "E " mark; is_error is 1 for error lines. */
typedef void (*pxlog_sink_fn)(void *user, int component, int subcomponent, int is_error, const char *text);

/* Installs the sink; NULL restores the normal destinations. */
void pxlog_set_sink(pxlog_sink_fn sink, void *user);

#ifdef __cplusplus
}
#endif

#endif
