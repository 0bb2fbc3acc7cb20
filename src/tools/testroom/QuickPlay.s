; The test room's start routine. It takes the place of game state 1 (the title sequence) at $8B:9A22,
; which the main loop reaches with JSL once the boot has loaded save slot 0, and does what the game's
; own load of a saved game does, with the room, door and positions that the launcher patches in:
;   +$63 pixel X within the start screen      +$69 pixel Y within it (top row of a screen: -8)
;   +$A9 room header address in bank $8F      +$AF / +$B0 screen X / screen Y
;   +$B2 a door (bank $83) whose destination is that room (start gameplay loads the room from it)
; Every one of them is the operand of a 16-bit immediate instruction; the asserts below keep them
; where the launcher writes them.
; The routines at $82:81DD and $82:82E2 end in RTS; the launcher's fixed patches make the first run
; on into the second and return with RTL, so one JSL sets up the PPU, loads the standard tiles and
; clears the tilemaps.

.p816
.smart -

; RAM (bank $7E low RAM, reachable from any bank $80-$BF)
GameState     = $0998
RoomHeader    = $079B
DoorPointer   = $078D
DoorBts       = $078F
Area          = $079F
SamusX        = $0AF6
SamusXSub     = $0AF8
SamusY        = $0AFA
SamusYSub     = $0AFC
SamusPrevX    = $0B10
SamusPrevY    = $0B14
Layer1X       = $0911
Layer1Y       = $0915
Bg1X          = $091D
Bg1Y          = $091F
LoadingState  = $7ED914

; Routines of the game, all reached with JSL
SetUpPpuAndTiles   = $8281DD   ; patched to end in RTL at $82:8366
InitialiseSamus    = $91E00D
StartGameplay      = $80A07B
InitialiseHud      = $809A79
EnableNmi          = $80834B
EnemyProjectiles   = $868000
InitialisePlms     = $8483AD
PaletteFx          = $8DC4C2
HdmaObjects        = $888288
AnimatedTiles      = $878000
EnemyTileTransfer  = $A08CD7
WaitForNmi         = $808338
SamusCommand       = $90F084

; Palettes: the room load leaves its colours in the target palettes, which the fade-in (state 7)
; expects in the working palettes too.
Palettes       = $7EC000
TargetPalettes = $7EC200

.segment "CODE"
Start:
        php
        phb                     ; the data bank stays the main loop's, as for the game's own load
        sep #$20
        .a8
        lda #$80
        sta $2100               ; forced blank while the PPU is set up
        stz $4200               ; no NMI until the load enables it again
        rep #$30
        .a16
        .i16
        jsl SetUpPpuAndTiles
        jsl InitialiseSamus     ; clears Samus's RAM: her position is set after it
        lda #$0005
        sta f:LoadingState      ; the main game, as a saved game loads
        stz DoorBts
        bra Fields

; The end of the load, reached from Load below.
Finish:
        ldx #.loword(TargetPalettes)
        ldy #.loword(Palettes)
        lda #$01FF
        mvn #^Palettes, #^TargetPalettes
        plb                     ; the block move left bank $7E as the data bank
        phb
        lda #$0009              ; Samus faces forward
        jsl SamusCommand
        lda #$0007
        sta GameState           ; fading in, then gameplay
        plb
        plp
        rtl


        .res $62 - (* - Start), $EA
Fields:
        .assert * - Start = $62, error, "pixel X operand must be at +$63"
        lda #$0000              ; pixel X (patched)
        sta SamusX
        .assert * - Start = $68, error, "pixel Y operand must be at +$69"
        lda #$0000              ; pixel Y (patched)
        sta SamusY
        bra Room

; Reached after the positions are set: the rest of the game's load.
Load:
        jsl StartGameplay       ; loads the door's destination room
        jsl InitialiseHud
        jsl EnableNmi
        jsl EnemyProjectiles
        jsl InitialisePlms
        jsl PaletteFx
        jsl HdmaObjects
        jsl AnimatedTiles
        ldx #$0007
@tiles: phx
        jsl EnemyTileTransfer
        jsl WaitForNmi
        plx
        dex
        bne @tiles
        brl Finish

        .res $A8 - (* - Start), $EA
Room:
        .assert * - Start = $A8, error, "room operand must be at +$A9"
        lda #$91F8              ; room header address (patched)
        sta RoomHeader
        .assert * - Start = $AE, error, "screen operand must be at +$AF"
        lda #$0000              ; screen X (low byte), screen Y (high byte) (patched)
        .assert * - Start = $B1, error, "the door operand must follow the screens"
        ldy #$0000              ; door (patched)
        sty DoorPointer
        tay
        and #$00FF
        xba                     ; screen X x 256
        sta Layer1X
        sta Bg1X
        clc
        adc #$0008              ; the middle of the block
        adc SamusX
        sta SamusX
        sta SamusPrevX
        tya
        and #$FF00              ; screen Y x 256
        sta Layer1Y
        sta Bg1Y
        clc
        adc #$0010              ; from 8 pixels above the block to Samus's centre
        adc SamusY
        sta SamusY
        sta SamusPrevY
        ldx RoomHeader
        lda f:$8F0001,x         ; the room header's area byte
        and #$00FF
        sta Area
        brl Load
