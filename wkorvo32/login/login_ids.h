/* Identifiers of the login dialog's controls. */
#ifndef KORVO_LOGIN_IDS_H
#define KORVO_LOGIN_IDS_H

#define CTL_LOGIN_SERVER 2101
#define CTL_LOGIN_DATABASE 2102
#define CTL_LOGIN_LINK 2103
#define CTL_LOGIN_MESSAGE 2104
#define CTL_LOGIN_USER 2105
#define CTL_LOGIN_PASSWORD 2106

#endif
