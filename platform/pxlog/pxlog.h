/* Platform logger. Lines go to syslog, or are appended to the file named by PXLOG_FILE when that is set, as
   "component subcomponent text" ("E " before the text of an error line). */
#ifndef PXLOG_H
#define PXLOG_H

#ifdef __cplusplus
extern "C" {
#endif

void pxlog(int component, int subcomponent, const char *text);
void pxlogf(int component, int subcomponent, const char *format, ...) __attribute__((format(printf, 3, 4)));
void pxlog_errorf(int component, int subcomponent, const char *format, ...) __attribute__((format(printf, 3, 4)));

#ifdef __cplusplus
}
#endif

#endif
