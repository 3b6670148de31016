<?xml version="1.0" encoding="UTF-8"?>
<!-- The statistics page: the most played tracks, the collection's totals, the top five of each ranking with a
     link to the whole list, the plays of today, this week, month and year, and the albums added last. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="rankings.xsl"/>
  <xsl:include href="labeling.xsl"/>

  <xsl:template match="Totals">
    <h2><xsl:value-of select="$T_064"/></h2>
    <table class="figures">
      <tr><td><xsl:value-of select="$T_005"/></td><td class="count"><xsl:value-of select="TotalTracks/@value"/></td></tr>
      <tr><td><xsl:value-of select="$T_026"/></td><td class="count"><xsl:value-of select="TotalArtists/@value"/></td></tr>
      <tr><td><xsl:value-of select="$T_027"/></td><td class="count"><xsl:value-of select="TotalAlbums/@value"/></td></tr>
      <tr><td><xsl:value-of select="$T_013"/></td><td class="count"><xsl:value-of select="TotalGenres/@value"/></td></tr>
      <tr><td><xsl:value-of select="$T_014"/></td><td class="count"><xsl:value-of select="TotalPublishers/@value"/></td></tr>
      <tr><td><xsl:value-of select="$T_010"/></td><td class="count"><xsl:value-of select="TotalLength/@value"/></td></tr>
    </table>
  </xsl:template>

  <xsl:template match="played-tracks">
    <h2><xsl:value-of select="$T_073"/></h2>
    <table class="figures">
      <tr><td><xsl:value-of select="$T_074"/></td><td class="count"><xsl:value-of select="@today"/></td></tr>
      <tr><td><xsl:value-of select="$T_075"/></td><td class="count"><xsl:value-of select="@this-week"/></td></tr>
      <tr><td><xsl:value-of select="$T_076"/></td><td class="count"><xsl:value-of select="@this-month"/></td></tr>
      <tr><td><xsl:value-of select="$T_077"/></td><td class="count"><xsl:value-of select="@this-year"/></td></tr>
      <tr><td><xsl:value-of select="$T_078"/></td><td class="count"><xsl:value-of select="@overall"/></td></tr>
    </table>
  </xsl:template>

  <xsl:template match="MostPlayed">
    <h2><xsl:call-template name="call-button">
      <xsl:with-param name="member" select="'ShowMostPlayedTracks'"/>
      <xsl:with-param name="caption" select="$T_015"/>
    </xsl:call-template></h2>
    <table class="chart">
      <xsl:for-each select="item">
        <tr>
          <xsl:if test="@available = '0'"><xsl:attribute name="class">unavailable</xsl:attribute></xsl:if>
          <td class="rank"><xsl:value-of select="position()"/></td>
          <td><xsl:call-template name="row-artists"><xsl:with-param name="fallback" select="@artist"/></xsl:call-template>
            <xsl:text> - </xsl:text>
            <xsl:call-template name="call-button">
              <xsl:with-param name="member" select="'ShowTrack'"/>
              <xsl:with-param name="number" select="@dbid"/>
              <xsl:with-param name="caption" select="@title"/>
            </xsl:call-template></td>
          <td class="count"><xsl:value-of select="@times"/></td>
        </tr>
      </xsl:for-each>
    </table>
  </xsl:template>

  <xsl:template match="recent-albums">
    <h2><xsl:call-template name="call-button">
      <xsl:with-param name="member" select="'ShowRecentAlbums'"/>
      <xsl:with-param name="caption" select="$T_047"/>
    </xsl:call-template></h2>
    <div class="albums">
      <xsl:for-each select="album">
        <a class="album command" href="{concat('tavrin-cmd:ShowAlbumLink?a=', @album-id)}">
          <xsl:call-template name="picture">
            <xsl:with-param name="path" select="@picture"/>
            <xsl:with-param name="class" select="'cover'"/>
          </xsl:call-template>
          <span><xsl:value-of select="@title"/></span>
          <span class="unavailable"><xsl:value-of select="@artist"/></span>
        </a>
      </xsl:for-each>
    </div>
  </xsl:template>

  <xsl:template match="/StatisticsData">
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="$T_052"/>
      <xsl:with-param name="body">
        <div class="columns">
          <div class="column">
            <xsl:apply-templates select="MostPlayed"/>
            <xsl:apply-templates select="most-played-artists"/>
            <xsl:apply-templates select="TopArtists"/>
            <xsl:apply-templates select="FavouriteArtists"/>
            <xsl:apply-templates select="TopCountries"/>
          </div>
          <div class="column">
            <xsl:apply-templates select="Totals"/>
            <xsl:apply-templates select="played-tracks"/>
            <xsl:apply-templates select="recent-albums"/>
            <xsl:apply-templates select="TopGenres"/>
            <xsl:apply-templates select="FavouriteGenres"/>
            <xsl:apply-templates select="TopYears"/>
            <xsl:apply-templates select="TopPublishers"/>
          </div>
        </div>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
