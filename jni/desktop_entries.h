/* Entries the desktop host calls besides the renderer entries: plain C, so the host needs no engine
   header. */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct td_config {
    int headless;        /* 1: software rendering off screen, fixed step */
    float fixed_step;    /* seconds per headless frame; 0 = 1/60 */
    const char* res_dir; /* null = default */
    const char* data_dir;
    const char* lang;
    uint64_t seed;
    int has_seed;  /* 1: `seed` also replaces the battle's clock seed (--seed) */
    int has_stage; /* 1: start straight in the battle of global stage `stage` (--stage) */
    int stage;
    const char* window_title; /* null = none */
    const char* renderer;     /* null = default; "pixman" or "sdl-software" */
    int draw_all;             /* headless: 1 draws every frame, 0 only the frames whose picture is taken */
    const char* promo_url;    /* the promotion server; null = the options file's */
} td_config;

/* Event types, as the platform numbers them. */
enum {
    TD_EVENT_NONE,
    TD_EVENT_QUIT,
    TD_EVENT_TOUCH_DOWN,
    TD_EVENT_TOUCH_MOVE,
    TD_EVENT_TOUCH_UP,
    TD_EVENT_BACK,
    TD_EVENT_BACKGROUND,
    TD_EVENT_FOREGROUND,
    TD_EVENT_SPEED,
    TD_EVENT_HOVER,    /* the mouse moved with no button down (x, y) */
    TD_EVENT_HOVER_END /* the pointer left the window */
};
typedef struct td_event {
    int type;
    float x, y; /* pixels, origin top-left */
    int speed;  /* TD_EVENT_SPEED: the number key (1..3) */
} td_event;

/* An input as the game received it, for --record. */
enum {
    TD_INPUT_DOWN,
    TD_INPUT_MOVE,
    TD_INPUT_UP,
    TD_INPUT_BACK,
    TD_INPUT_BACKGROUND,
    TD_INPUT_FOREGROUND,
    TD_INPUT_SPEED,
    TD_INPUT_HOVER,    /* x, y: where the pointer rests */
    TD_INPUT_HOVER_END /* the pointer left */
};
typedef struct td_input {
    int kind;
    long long frame; /* the frame of the game it came before */
    float x, y;      /* design points of a touch */
    int speed;       /* TD_INPUT_SPEED */
} td_input;

void td_configure(const td_config* config);
int td_poll_event(td_event* event);
int td_screenshot(const char* path);
void td_design_to_screen(float x, float y, float* px, float* py);
int td_has_ended(void);
int td_is_headless(void);
/* Shows the layer's demo scene instead of the game. */
int td_run_demo(int width, int height);
/* Scripted play: builds a tower of `kind` on the path cell (col, row) of the running battle as its build
   button would. 1 when built, 0 when refused (one log line) or no battle runs. */
int td_script_build(int kind, int col, int row);
/* A touch of the single finger at a design point (phase 0 down, 1 move, 2 up), past the pixel mapping:
   how a recording's touches are replayed, exactly as they were received. */
void td_touch_design(int phase, float x, float y);
/* The mouse hovering at a pixel with no button down, and leaving the window (the desktop's pointer). */
void td_pointer_hover(float x, float y);
void td_pointer_left(void);
/* A hover at a design point (inside 1), or the pointer gone (inside 0), past the pixel mapping: how a
   recording's hovers are replayed. */
void td_hover_design(int inside, float x, float y);
/* Asks for the game's speed (1..3), as the number keys do. */
void td_request_speed(int speed);
/* Frames of the game run so far (a window may run several, or none, per drawn frame). */
long long td_frames_run(void);
/* Calls `recorder` with every input the game receives from now on (null stops it). */
void td_set_input_recorder(void (*recorder)(const td_input* input, void* context), void* context);
/* Writes the game's state as JSON. */
int td_dump_state(const char* path);
/* The end of the process: drops the game and leaves the sound device to the exit (no wait on it). */
void td_shutdown(void);
/* Ends the process with `status` after td_shutdown, output flushed. Everything kept is saved by then, so
   the libraries are not torn down one by one and a sound device still opening is not waited for; a
   build with a sanitizer waits for it and exits normally, so its checks at exit see a settled process. */
void td_exit(int status);

#ifdef __cplusplus
}
#endif
