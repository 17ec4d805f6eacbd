/* Identifiers of the Setup dialog's controls. */
#ifndef SETTINGS_IDS_H
#define SETTINGS_IDS_H

#define CTL_SETUP_IP 1005
#define CTL_SETUP_PORT 1006
#define CTL_SETUP_USERNAME 1007

#endif
