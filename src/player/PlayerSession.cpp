/*
 * Parses a player file into local staging objects and, only after a full success, moves them into
 * the global frame manager and layer list that painting reads. The mapped file must stay open to
 * the end of the load, because the music is copied out of it last.
 */
#include "player/PlayerSession.h"

namespace player {

PlayerSession::LoadResult PlayerSession::Load(const QString& path, const QString& musicFolder)
{
    playerfile::PlayerFile file;
    if (!file.open(path))
        return LoadResult::NoTrailer;
    playerfile::PlayerEffect effect;
    switch (playerfile::ReadTrailer(file.bytes(), effect)) {
    case playerfile::ReadResult::NoTrailer: return LoadResult::NoTrailer;
    case playerfile::ReadResult::Bad: return LoadResult::Bad;
    case playerfile::ReadResult::Ok: break;
    }
    // Commit: nothing below can fail but the music.
    std::vector<int> lengths;
    for (int i = 0; i < effect.sets.GetCount(); ++i)
        lengths.push_back(int(effect.sets.Frames(i)->size()));
    g_frameManager.Adopt(effect.sets);
    // The swap leaves the old layers in effect, which destroys them when Load returns.
    g_layerList.swap(effect.layers);
    m_canvasWidth = effect.canvasWidth;
    m_canvasHeight = effect.canvasHeight;
    m_clock.SetLengths(std::move(lengths));
    // Matches the counter that SetLengths has just reset.
    g_frameManager.m_playCursor.fill(0);
    m_loaded = true;
    if (beforeMusic)
        beforeMusic();
    m_musicPath.clear();
    if (effect.musicSize > 0)
        m_musicPath = playerfile::ExtractMusic(
            file.bytes().subspan(std::size_t(effect.musicOffset), std::size_t(effect.musicSize)), musicFolder);
    return LoadResult::Loaded;
}

void PlayerSession::ApplyCursors() { m_clock.Apply(g_frameManager.m_playCursor); }

} // namespace player
